// bbshost/app/: the bbshost program, the top layer: options, the door plan,
// the run. Uses every layer below.
//
// bbshost from start to end: set-up, the caller, the session, clean-up.
#pragma once

#include <filesystem>

#include "bbshost/app/host_options.h"

namespace lorvex::bbshost {

// Runs the PEX for the sysop on this terminal and, unless local, one caller;
// returns the exit status. Set-up failures are reported on standard error.
int runHost(const HostOptions& options, const std::filesystem::path& binary);

}  // namespace lorvex::bbshost
