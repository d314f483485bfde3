// Where bbshost looks for its plug-ins when no --pex-dir is given.
#pragma once

#include <filesystem>

namespace lorvex::bbshost {

// The PEX directory of an installed bbshost, <bin>/<fromBin> (fromBin the
// path from the install tree's bin directory to its PEX directory); in the
// build tree, where only <bin>/../pex exists, that one.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary, const std::filesystem::path& fromBin);

// The same with the path the build configured for the install tree.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary);

}  // namespace lorvex::bbshost
