// Loading and saving LORVEX<n>.CFG on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ansi/cp437.h"
#include "chatter/chatter_word_reader.h"
#include "chatter/chatter_writer.h"
#include "editor/chatter_file.h"

namespace lorvex::editor {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

std::string displayName(const std::filesystem::path& path) { return path.filename().string(); }

// Reads the whole file; false on a read error.
bool readWhole(std::FILE* file, std::string& text) {
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, got);
    if (got < sizeof buffer) return std::ferror(file) == 0;
  }
}

std::string badNumberReport(const std::filesystem::path& path, const ChatterTextProblem& problem) {
  return displayName(path) + " line " + std::to_string(problem.line) + ": expected a number, found \"" +
         ansi::cp437ToUtf8(problem.found) + "\"";
}

// A closed descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  bool close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int createTemporary(const std::filesystem::path& temporary) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), flags, 0666);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(temporary.c_str());  // left over from a run that died with our pid
    fd = ::open(temporary.c_str(), flags, 0666);
  }
  return fd;
}

bool writeAllTo(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The old file's permissions carry over to the new one.
void keepMode(int fd, const std::filesystem::path& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
}

bool writeThroughTemporary(const std::filesystem::path& path, const std::filesystem::path& temporary,
                           std::string_view text) {
  Descriptor fd(createTemporary(temporary));
  if (fd.get() < 0) return false;
  keepMode(fd.get(), path);
  if (!writeAllTo(fd.get(), text) || ::fsync(fd.get()) != 0 || !fd.close()) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace

bool loadChatterFile(const std::filesystem::path& path, int chatterNumber, ChatterDef& chatter,
                     std::string& problem) {
  chatter = ChatterDef{};
  const FilePointer file(std::fopen(path.c_str(), "rb"));
  if (file) {
    std::string text;
    if (!readWhole(file.get(), text)) {
      problem = "cannot read " + displayName(path) + ": " + std::strerror(errno);
      return false;
    }
    ChatterTextProblem bad;
    if (!readChatterText(text, chatter, bad)) {
      problem = badNumberReport(path, bad);
      return false;
    }
  }
  applyChatterDefaults(chatter, chatterNumber);
  return true;
}

bool saveChatterFile(const std::filesystem::path& path, const ChatterDef& chatter, std::string& problem) {
  std::filesystem::path temporary = path;
  temporary += "." + std::to_string(::getpid()) + ".tmp";
  if (!writeThroughTemporary(path, temporary, writeChatterText(chatter))) {
    problem = "cannot write " + displayName(path) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace lorvex::editor
