/*
 * Creates one uniquely named directory under the system's temporary path, fills numbered homes in
 * it with the demo's top-level files, and deletes the whole tree on destruction.
 */
#include "bench/bbshost/scratch_homes.h"

#include <stdlib.h>

#include <string>

namespace lorvex::bbshost::bench {

ScratchHomes::ScratchHomes() {
  // mkdtemp replaces the X's in place, so the pattern must be writable.
  std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-latency-XXXXXX").string();
  root_ = ::mkdtemp(pattern.data());
}

ScratchHomes::~ScratchHomes() { std::filesystem::remove_all(root_); }

std::filesystem::path ScratchHomes::make(int number) const {
  const auto home = root_ / ("home-" + std::to_string(number));
  std::filesystem::create_directory(home);
  for (const auto& entry : std::filesystem::directory_iterator(LORVEX_SOURCE_DIR "/demo")) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), home / entry.path().filename());
  }
  return home;
}

}  // namespace lorvex::bbshost::bench
