// items.so: a tiny PEX for the host's tests. It shows what the host tells a
// door about the board and the caller (HostItemText 11 and 12, the caller's
// name), then waits for ESC.
#include <string>

#include "host/pex_startup.h"

namespace {

int itemsMain(lorvex::Host& host, const std::vector<std::string>& /*arguments*/) {
  host.HostPrint("\fBBS [%s] HOST [%s]\n", host.HostItemText(11).c_str(), host.HostItemText(12).c_str());
  host.HostPrint("USER [%s]\nREADY\n", host.HostUser().Name);
  while (host.HostGetKey() != 27) {
  }
  return 0;
}

}  // namespace

LORVEX_DEFINE_PEX_ENTRY(itemsMain)
