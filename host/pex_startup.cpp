/*
 * Checks the host's table, copies the arguments, binds a Host and runs the plug-in's function,
 * turning a return or an exception into an int, since no exception may cross the C boundary.
 */
#include "host/pex_startup.h"

#include <exception>

namespace lorvex {
namespace {

constexpr int kRefusedTable = 254;
constexpr int kFailed = 255;

bool tableIsUsable(const LorvexHostApi* api) {
  return api != nullptr && api->version == LORVEX_PEX_API_VERSION && api->size >= sizeof(LorvexHostApi);
}

}  // namespace

int runPex(const LorvexHostApi* api, int argc, const char* const* argv, const PexMain& main) {
  if (!tableIsUsable(api)) return kRefusedTable;
  try {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv != nullptr; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    Host host(*api);
    // Nested so that host is still alive when a failure is logged.
    try {
      return main(host, arguments);
    } catch (const PexExit& exit) {
      return exit.code;
    } catch (const std::exception& failure) {
      host.HostLogLine(0, std::string("PEX stopped: ") + failure.what());
      return kFailed;
    }
  } catch (const PexExit& exit) {
    return exit.code;
  } catch (...) {
    return kFailed;
  }
}

}  // namespace lorvex
