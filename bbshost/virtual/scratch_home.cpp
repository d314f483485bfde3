/*
 * Makes a unique directory under the system's temporary one, with home and logs in it, and deletes
 * the whole tree on destruction.
 */
#include "bbshost/virtual/scratch_home.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lorvex {

ScratchHome::ScratchHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvex-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory from " + pattern);
  root_ = pattern;
  // Appending an empty component gives the path its trailing slash.
  home_ = root_ / "home" / "";
  logs_ = root_ / "logs" / "";
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(logs_);
}

ScratchHome::~ScratchHome() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace lorvex
