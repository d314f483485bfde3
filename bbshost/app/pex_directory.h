// Where bbshost looks for its plug-ins when no --pex-dir is given.
#pragma once

#include <filesystem>

namespace lorvex::bbshost {

// The PEX directory of an installed bbshost, <bin>/<fromBin> (fromBin the
// path from the install tree's bin directory to its PEX directory), when it
// exists; otherwise <bin>/../pex, where the build tree keeps the plug-ins.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary, const std::filesystem::path& fromBin);

// The same with the path the build configured for the install tree.
std::filesystem::path defaultPexDir(const std::filesystem::path& binary);

}  // namespace lorvex::bbshost
