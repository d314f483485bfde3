// A fresh temporary home and log directory, removed with everything in them.
#pragma once

#include <filesystem>

namespace lorvex {

class ScratchHome {
 public:
  ScratchHome();
  ~ScratchHome();
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  // Both end in "/".
  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& logs() const { return logs_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::filesystem::path logs_;
};

}  // namespace lorvex
