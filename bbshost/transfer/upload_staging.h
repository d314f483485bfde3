// Where the caller's files land first: a fresh directory of the host's own
// inside the upload directory. Whatever the caller names, rz can only write
// in there; after the transfer each received file is moved into the upload
// directory itself, never over a file that is already there, and under its
// shown name: no control character of the caller's reaches the directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::transfer {

// A file of that name taken: the next free of name.0 to name.999.
inline constexpr int kMaxRenames = 1000;

// A file's name as rz's messages give it: up to its first CR or LF, without
// the blanks before that.
std::string nameAsLogged(const std::string& name);

class UploadStaging {
 public:
  // Makes the staging directory in directory, which must exist.
  static std::optional<UploadStaging> create(const std::filesystem::path& directory, std::string& error);

  UploadStaging(UploadStaging&& other) noexcept;
  UploadStaging& operator=(UploadStaging&& other) noexcept;
  UploadStaging(const UploadStaging&) = delete;
  UploadStaging& operator=(const UploadStaging&) = delete;
  // Removes the staging directory with whatever is left in it (files broken off).
  ~UploadStaging();

  const std::filesystem::path& path() const { return stagingPath_; }
  // Moves the regular file rz named (no directory part) from the staging
  // directory into the upload directory, as a plain file (0666 less the
  // umask, whatever mode the caller sent): the name it got there, or nothing
  // and error says why. rz's messages end a name at its first CR or LF, so
  // a file whose name goes on after one is found by that first part too.
  std::optional<std::string> moveIn(const std::string& name, std::string& error);
  struct StagedFile {
    std::string name;
    std::uint64_t bytes = 0;
  };
  // The regular files still in the staging directory, sorted by name.
  std::vector<StagedFile> files() const;

 private:
  UploadStaging(bbshost::FileDescriptor target, bbshost::FileDescriptor staging, std::filesystem::path stagingPath)
      : target_(std::move(target)), staging_(std::move(staging)), stagingPath_(std::move(stagingPath)) {}
  void remove();
  std::optional<std::string> find(const std::string& name) const;
  bool moveAs(const std::string& name, const std::string& landed, int& error);

  bbshost::FileDescriptor target_;
  bbshost::FileDescriptor staging_;
  std::filesystem::path stagingPath_;
};

}  // namespace lorvex::transfer
