#include "bbshost/session/host_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "bbshost/session/log_text.h"
#include "files/log_open.h"

namespace lorvex::bbshost {
namespace {

std::string stamped(std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  std::string line = stamp;
  line += printableLogText(text);
  line.push_back('\n');
  return line;
}

}  // namespace

std::string missingLinesText(int count, int error) {
  return std::to_string(count) + (count == 1 ? " line" : " lines") +
         " of this log could not be written: " + std::strerror(error);
}

HostLog::HostLog(std::filesystem::path file) : file_(std::move(file)) {}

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

// The whole line or none of it: lines from two hosts sharing a log
// directory never mix, and a full disk leaves no half line for the next to
// run on from.
//
// Opened for each line, as the door opens LORVEX.LOG: a log the sysop moves
// aside, or a log directory removed and made again, gets the lines that follow.
//
// Lines that could not be written are counted; the first line that can be
// comes after one saying how many are missing there, in the same write.
void HostLog::append(std::string_view text) {
  std::string bytes = linesLost_ == 0 ? "" : stamped(missingLinesText(linesLost_, lostBecause_));
  bytes += stamped(text);
  const int error = files::appendToLog(file_, bytes);
  if (error == 0) {
    linesLost_ = 0;
    return;
  }
  ++linesLost_;
  lostBecause_ = error;
}

}  // namespace lorvex::bbshost
