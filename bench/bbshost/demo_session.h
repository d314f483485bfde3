// A session of the real door on a scratch copy of the demo home, for the
// benches that run it in this process.
#pragma once

#include <filesystem>
#include <string_view>

#include "bbshost/session/session.h"

namespace lorvex::bbshost::bench {

// A new folder under the temporary directory holding the demo's files;
// the caller removes it.
std::filesystem::path demoHomeCopy(std::string_view prefix);

// The door's folders in that home, the plug-ins of this build, and the
// sysop and caller the benches' chats are between.
SessionSetup demoSessionSetup(const std::filesystem::path& home);

}  // namespace lorvex::bbshost::bench
