// Where bbshost looks for its plug-ins when no --pex-dir is given.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lorvex::bbshost {

// The PEX directory of an installed bbshost, <bin>/<fromBin> (fromBin the
// path from the install tree's bin directory to its PEX directory); in the
// build tree, where only <bin>/../pex exists, that one.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary, const std::filesystem::path& fromBin);

// The same with the path the build configured for the install tree.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary);

// Why bbshost cannot run a PEX from its default folder pexDir, with what to
// do, when that folder is not there (a copy of bbshost away from its install
// tree); nullopt when it is a folder.
std::optional<std::string> missingPexDir(const std::filesystem::path& pexDir, const std::filesystem::path& binary);

}  // namespace lorvex::bbshost
