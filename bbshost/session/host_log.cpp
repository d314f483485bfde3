#include "bbshost/session/host_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "bbshost/session/log_text.h"

namespace lorvex::bbshost {
namespace {

// Appended to, and not handed to the shell or a transfer program.
FileDescriptor openLog(const std::filesystem::path& file) {
  return FileDescriptor(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
}

}  // namespace

HostLog::HostLog(std::filesystem::path file) : file_(std::move(file)), descriptor_(openLog(file_)) {}

HostLog::~HostLog() { writeCounts(); }

void HostLog::write(std::string_view text) {
  writeCounts();
  append(text);
}

void HostLog::note(std::string_view topic, std::string_view text, TimePoint now) {
  for (const std::string& line : fold_.note(topic, text, now)) append(line);
}

void HostLog::writeCounts() {
  for (const std::string& line : fold_.counts()) append(line);
}

// One write for the whole line: lines from two hosts sharing a log
// directory never mix.
void HostLog::append(std::string_view text) {
  if (!descriptor_.valid()) descriptor_ = openLog(file_);
  if (!descriptor_.valid()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  std::string line = stamp;
  line += printableLogText(text);
  line.push_back('\n');
  for (std::size_t written = 0; written < line.size();) {
    const ssize_t got = ::write(descriptor_.get(), line.data() + written, line.size() - written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    written += static_cast<std::size_t>(got);
  }
}

}  // namespace lorvex::bbshost
