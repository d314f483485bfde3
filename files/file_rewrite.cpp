#include "files/file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "files/descriptor.h"

namespace lorvex::files {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up.
constexpr int kMostLinks = 40;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kNewFileMode = 0666;  // less the umask

std::error_code lastError() { return {errno, std::generic_category()}; }

std::optional<struct stat> statOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

// Root may write anything, so the write bits decide for root as well: a file
// or directory the sysop made read-only stays read-only whoever runs us.
bool writable(const fs::path& path, const struct stat& info, int how) {
  return (info.st_mode & kAnyWrite) != 0 && ::access(path.c_str(), how) == 0;
}

fs::path directoryOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

std::error_code writeAndClose(Descriptor& fd, std::string_view bytes) {
  if (!writeAllAt(fd.get(), bytes, 0) || ::fsync(fd.get()) != 0) return lastError();
  if (!fd.close()) return lastError();
  return {};
}

// The old file's owner and permission bits carry over: a private file stays
// private. The owner first, since changing it may clear set-id bits.
void keepOwnerAndMode(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only root may give a file away; ours it stays.
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

Descriptor createTemporary(const fs::path& temporary) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  Descriptor fd(::open(temporary.c_str(), kFlags, kNewFileMode));
  if (!fd.valid() && errno == EEXIST) {
    ::unlink(temporary.c_str());  // left by a run that died with our pid
    fd = Descriptor(::open(temporary.c_str(), kFlags, kNewFileMode));
  }
  return fd;
}

// The bytes past the old end go first, and reach the disk, before any old
// byte is written over: a full disk or a size limit refuses them while the
// old file is still whole, and it is cut back to its old size.
std::error_code growFirst(int fd, std::string_view bytes, off_t oldSize) {
  if (static_cast<std::size_t>(oldSize) >= bytes.size()) return {};
  if (writeAllAt(fd, bytes.substr(static_cast<std::size_t>(oldSize)), oldSize) && ::fsync(fd) == 0) return {};
  const std::error_code error = lastError();
  static_cast<void>(::ftruncate(fd, oldSize));
  return error;
}

// Where no temporary file can be made, the file itself is written over.
std::error_code writeInPlace(const fs::path& target, std::string_view bytes) {
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  struct stat old {};
  if (!fd.valid() || ::fstat(fd.get(), &old) != 0) return lastError();
  if (const std::error_code error = growFirst(fd.get(), bytes, old.st_size)) return error;
  const std::string_view head = bytes.substr(0, std::min(bytes.size(), static_cast<std::size_t>(old.st_size)));
  if (!writeAllAt(fd.get(), head, 0) || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 ||
      ::fsync(fd.get()) != 0) {
    return lastError();
  }
  if (!fd.close()) return lastError();
  return {};
}

void syncDirectory(const fs::path& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

std::error_code removeAfter(const fs::path& temporary, std::error_code error) {
  ::unlink(temporary.c_str());
  return error;
}

std::error_code writeThroughTemporary(const fs::path& target, const std::optional<struct stat>& old,
                                      std::string_view bytes) {
  const fs::path temporary = rewriteTemporary(target);
  Descriptor fd = createTemporary(temporary);
  if (!fd.valid()) {
    const std::error_code error = lastError();
    const bool denied = error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
    return denied && old ? writeInPlace(target, bytes) : error;
  }
  if (old) keepOwnerAndMode(fd.get(), *old);
  if (const std::error_code error = writeAndClose(fd, bytes)) return removeAfter(temporary, error);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return removeAfter(temporary, lastError());
  syncDirectory(directoryOf(target));
  return {};
}

}  // namespace

fs::path rewriteTemporary(const fs::path& target) {
  fs::path temporary = target;
  temporary += ".";
  temporary += std::to_string(::getpid());
  temporary += ".tmp";
  return temporary;
}

fs::path linkTarget(const fs::path& path, std::error_code& error) {
  fs::path current = path;
  for (int links = 0; links < kMostLinks; ++links) {
    if (!fs::is_symlink(fs::symlink_status(current, error))) {
      error.clear();  // a path that does not exist yet is its own target
      return current;
    }
    const fs::path link = fs::read_symlink(current, error);
    if (error) return {};
    current = link.is_absolute() ? link : directoryOf(current) / link;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

std::error_code rewriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code error;
  const fs::path target = linkTarget(path, error);
  if (error) return error;
  const std::optional<struct stat> old = statOf(target);
  if (old && S_ISDIR(old->st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (old && !S_ISREG(old->st_mode)) return std::make_error_code(std::errc::invalid_argument);
  if (old && !writable(target, *old, W_OK)) return std::make_error_code(std::errc::permission_denied);

  const fs::path directory = directoryOf(target);
  const std::optional<struct stat> folder = statOf(directory);
  if (!folder) return lastError();
  if (!writable(directory, *folder, W_OK | X_OK)) {
    if (!old) return std::make_error_code(std::errc::permission_denied);
    return writeInPlace(target, bytes);
  }
  return writeThroughTemporary(target, old, bytes);
}

}  // namespace lorvex::files
