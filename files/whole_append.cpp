#include "files/whole_append.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace lorvex::files {
namespace {

// Other programs hold the lock for one write; one holding it longer than
// this is not one of them, and the bytes go without it.
constexpr int kLockTries = 20;
constexpr auto kLockPause = std::chrono::milliseconds(10);

void lockForAppend(int fd) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    std::this_thread::sleep_for(kLockPause);
  }
}

void takeBack(int fd, off_t sizeBefore, std::size_t written) {
  struct stat after {};
  if (::fstat(fd, &after) == 0 && after.st_size == sizeBefore + static_cast<off_t>(written)) {
    static_cast<void>(::ftruncate(fd, sizeBefore));
  }
}

// Writes what it can of bytes: how many went, or -1 (errno says why).
ssize_t writeSome(int fd, std::string_view bytes) {
  ssize_t written = 0;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  return written;
}

}  // namespace

// A write cut short says nothing of why; the write of the rest does.
int appendWhole(int fd, std::string_view bytes) {
  lockForAppend(fd);
  struct stat before {};
  const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
  std::size_t reached = 0;
  int error = 0;
  while (reached < bytes.size() && error == 0) {
    const ssize_t written = writeSome(fd, bytes.substr(reached));
    if (written > 0) {
      reached += static_cast<std::size_t>(written);
    } else {
      error = written < 0 ? errno : EIO;
    }
  }
  if (error != 0 && regular && reached > 0) takeBack(fd, before.st_size, reached);
  static_cast<void>(::flock(fd, LOCK_UN));
  return error;
}

}  // namespace lorvex::files
