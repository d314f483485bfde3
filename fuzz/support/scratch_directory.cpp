#include "fuzz/support/scratch_directory.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace lorvex::fuzzing {

ScratchDirectory::ScratchDirectory() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "lorvex-fuzz-XXXXXX").string();
  if (error || ::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // A test may leave a directory without search permission behind; make it removable first.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace lorvex::fuzzing
