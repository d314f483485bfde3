#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "files/file_rewrite.h"

namespace lorvex::files {
namespace {

// However busy the file, a waiter gets it within this many replacements; a
// file replaced more often than that is taken as it stands.
constexpr int kMostRetries = 100;
// Other doors hold the lock for a read and a write. Whoever holds it longer
// is not one of them, and the door, which reads no keys meanwhile, gives up.
constexpr auto kLongestWait = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(10);

std::error_code lastError() { return {errno, std::generic_category()}; }

bool lockWaiting(int fd) {
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(kRetryPause);
  }
  return true;
}

// Whether the descriptor still holds the file the path names.
bool stillNamed(int fd, const std::filesystem::path& target) {
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) != 0 || ::stat(target.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& path, std::error_code& error) {
  const std::filesystem::path target = linkTarget(path, error);
  if (error) return std::nullopt;
  for (int attempt = 0;; ++attempt) {
    Descriptor fd(::open(target.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.valid() || !lockWaiting(fd.get())) {
      error = lastError();
      return std::nullopt;
    }
    if (attempt == kMostRetries || stillNamed(fd.get(), target)) return FileLock(std::move(fd));
  }
}

bool FileLock::readAll(std::string& bytes, std::error_code& error) const {
  bytes.clear();
  if (::lseek(fd_.get(), 0, SEEK_SET) != 0) {
    error = lastError();
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = lastError();
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace lorvex::files
