// Paths the sysop types, found where letter case matters.
#pragma once

#include <filesystem>

namespace lorvex::bbshost {

// Each part of path that does not exist as written is matched against the
// names in its directory without regard to ASCII case (the door's input
// fields turn what the sysop types into capitals). Parts that match nothing
// stay as written.
std::filesystem::path findIgnoringCase(const std::filesystem::path& path);

}  // namespace lorvex::bbshost
