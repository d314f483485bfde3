#include "bbshost/app/pex_directory.h"

#include <system_error>

namespace lorvex::bbshost {

std::filesystem::path defaultPexDir(const std::filesystem::path& binary, const std::filesystem::path& fromBin) {
  const std::filesystem::path bin = binary.parent_path();
  const std::filesystem::path installed = (bin / fromBin).lexically_normal();
  std::error_code error;
  if (std::filesystem::is_directory(installed, error)) return installed;
  return (bin / ".." / "pex").lexically_normal();
}

// LORVEX_PEX_DIR_FROM_BIN comes from the build, which knows the install layout.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary) {
  return defaultPexDir(binary, LORVEX_PEX_DIR_FROM_BIN);
}

}  // namespace lorvex::bbshost
