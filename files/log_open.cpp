#include "files/log_open.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "files/whole_append.h"

namespace lorvex::files {
namespace {

// Non-blocking to open, so that a named pipe nobody reads put in the log's
// place fails (ENXIO) rather than hangs the program; its writes then block
// as a log's do.
constexpr int kAppending = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kLogMode = 0666;

// As the kernel's protected_symlinks has it: the directory's owner could put
// anything there anyway.
bool trusted(uid_t owner, uid_t directoryOwner) {
  return owner == ::geteuid() || owner == 0 || owner == directoryOwner;
}

// The link is looked at, read and followed through descriptors, so that a
// link put in its place meanwhile is never the one followed.
Descriptor throughOwnLink(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const Descriptor directory(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return {};
  const Descriptor link(::openat(directory.get(), file.filename().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  struct stat folderStatus {};
  if (!link.valid() || ::fstat(link.get(), &status) != 0 || ::fstat(directory.get(), &folderStatus) != 0) return {};
  if (!S_ISLNK(status.st_mode)) {
    errno = ELOOP;  // the loop was in the folders on the way
    return {};
  }
  if (!trusted(status.st_uid, folderStatus.st_uid)) {
    errno = EACCES;
    return {};
  }
  std::array<char, PATH_MAX> target{};
  const ssize_t length = ::readlinkat(link.get(), "", target.data(), target.size() - 1);
  if (length < 0) return {};
  return Descriptor(::openat(directory.get(), target.data(), kAppending, kLogMode));
}

Descriptor blockingWrites(Descriptor log) {
  const int flags = log.valid() ? ::fcntl(log.get(), F_GETFL) : -1;
  if (flags >= 0) ::fcntl(log.get(), F_SETFL, flags & ~O_NONBLOCK);
  return log;
}

}  // namespace

Descriptor openLogForAppend(const std::filesystem::path& file) {
  Descriptor log(::open(file.c_str(), kAppending | O_NOFOLLOW, kLogMode));
  if (log.valid() || errno != ELOOP) return blockingWrites(std::move(log));
  return blockingWrites(throughOwnLink(file));
}

int appendToLog(const std::filesystem::path& file, std::string_view bytes) {
  Descriptor log = openLogForAppend(file);
  if (!log.valid()) return errno;
  if (const int error = appendWhole(log.get(), bytes)) return error;
  return log.close() ? 0 : errno;
}

}  // namespace lorvex::files
