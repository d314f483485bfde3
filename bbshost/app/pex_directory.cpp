#include "bbshost/app/pex_directory.h"

#include <system_error>

namespace lorvex::bbshost {
namespace {

bool isDirectory(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

// The installed folder also when neither exists: the error then names the
// place a sysop can look into.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary, const std::filesystem::path& fromBin) {
  const std::filesystem::path bin = binary.parent_path();
  const std::filesystem::path installed = (bin / fromBin).lexically_normal();
  const std::filesystem::path buildTree = (bin / ".." / "pex").lexically_normal();
  return !isDirectory(installed) && isDirectory(buildTree) ? buildTree : installed;
}

// LORVEX_PEX_DIR_FROM_BIN comes from the build, which knows the install layout.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary) {
  return defaultPexDir(binary, LORVEX_PEX_DIR_FROM_BIN);
}

std::optional<std::string> missingPexDir(const std::filesystem::path& pexDir, const std::filesystem::path& binary) {
  std::error_code error;
  if (std::filesystem::is_directory(pexDir, error)) return std::nullopt;
  // A folder closed to this user (installed under umask 077) is there: opening it up is the cure.
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
    return "cannot look in the PEX folder " + pexDir.string() + ": " + error.message() +
           "; it and the folders above it must be open to the user bbshost runs as (chmod 755)";
  }
  return "there is no PEX folder " + pexDir.string() + ", where bbshost looks for its plug-ins from where it is (" +
         binary.string() + "): name their folder with --pex-dir";
}

}  // namespace lorvex::bbshost
