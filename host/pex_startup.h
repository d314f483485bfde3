// The plug-in start-up that every PEX links: binds the host's table, runs the
// entry function, and returns to the host whatever happens inside.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/pex_api.h"

namespace lorvex {

using PexMain = std::function<int(Host& host, const std::vector<std::string>& arguments)>;

// Runs main with the host bound. The exit operation becomes a return of its
// code; any other exception is written to the host's log and returns 255. A
// table of the wrong version or size is refused with 254.
int runPex(const LorvexHostApi* api, int argc, const char* const* argv, const PexMain& main);

}  // namespace lorvex

// Defines the exported entry symbol of a PEX around main (a PexMain).
#define LORVEX_DEFINE_PEX_ENTRY(main)                                                        \
  extern "C" __attribute__((visibility("default"))) int lorvex_pex_entry(                  \
      const LorvexHostApi* api, int argc, const char* const* argv) {                        \
    return ::lorvex::runPex(api, argc, argv, (main));                                        \
  }
