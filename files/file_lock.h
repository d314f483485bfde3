// An exclusive lock on a file that rewrites replace, for a read, merge and
// rewrite that two programs must not interleave.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "files/descriptor.h"

namespace lorvex::files {

class FileLock {
 public:
  // Waits for the lock on the file at path (through its links), a few
  // seconds at most, creating the file empty when it is missing. The lock is taken on the file itself; a
  // rewrite renames a new file over it, so when the path names another file
  // once the lock is ours, it is taken again on that one: whoever holds it
  // holds the file the path names. Nothing, with the reason, when the file
  // cannot be opened.
  static std::optional<FileLock> acquire(const std::filesystem::path& path, std::error_code& error);

  // The locked file's bytes; false, with the reason, on a read error.
  bool readAll(std::string& bytes, std::error_code& error) const;

  // The locked file's descriptor.
  int descriptor() const { return fd_.get(); }

 private:
  explicit FileLock(Descriptor fd) : fd_(std::move(fd)) {}

  Descriptor fd_;  // the lock goes with the descriptor's close
};

}  // namespace lorvex::files
