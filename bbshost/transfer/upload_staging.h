// Where the caller's files land first: a fresh directory of the host's own
// inside the upload directory. Whatever the caller names, rz can only write
// in there; after the transfer each received file is moved into the upload
// directory itself, never over a file that is already there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::transfer {

// A file of that name taken: the next free of name.0 to name.999.
inline constexpr int kMaxRenames = 1000;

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
  // Moves the regular file name (no directory part) from the staging
  // directory into the upload directory: the name it got there, or nothing
  // and error says why.
  std::optional<std::string> moveIn(const std::string& name, std::string& error);

 private:
  UploadStaging(bbshost::FileDescriptor target, bbshost::FileDescriptor staging, std::filesystem::path stagingPath)
      : target_(std::move(target)), staging_(std::move(staging)), stagingPath_(std::move(stagingPath)) {}
  void remove();
  bool moveAs(const std::string& name, const std::string& landed, int& error);

  bbshost::FileDescriptor target_;
  bbshost::FileDescriptor staging_;
  std::filesystem::path stagingPath_;
};

}  // namespace lorvex::transfer
