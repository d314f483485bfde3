// A fresh directory for one fuzzer run, removed with all it holds.
#pragma once

#include <filesystem>

namespace lorvex::fuzzing {

class ScratchDirectory {
 public:
  // Makes a new directory under the system's temporary directory; aborts when it cannot.
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lorvex::fuzzing
