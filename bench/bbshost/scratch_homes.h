// Copies of the demo home for the bbshost processes of a bench, each its
// own, all removed at the end.
#pragma once

#include <filesystem>

namespace lorvex::bbshost::bench {

class ScratchHomes {
 public:
  ScratchHomes();
  ~ScratchHomes();
  ScratchHomes(const ScratchHomes&) = delete;
  ScratchHomes& operator=(const ScratchHomes&) = delete;

  // A new home holding the demo's files.
  std::filesystem::path make(int number) const;

 private:
  std::filesystem::path root_;
};

}  // namespace lorvex::bbshost::bench
