// xfer.so: a tiny PEX for the host's transfer tests. The sysop's D runs menu
// function 32, U runs 33 with the PEX's first argument as the path; every
// other key is shown with its origin ("R" caller, "L" sysop) and written to
// XFER.LOG in the home directory. ESC ends it.
#include <fstream>
#include <string>

#include "host/pex_startup.h"

namespace {

void note(lorvex::Host& host, const std::string& line) {
  std::ofstream log(host.HostHomeDir() + "XFER.LOG", std::ios::app);
  log << line << "\n";
}

int xferMain(lorvex::Host& host, const std::vector<std::string>& arguments) {
  const std::string path = arguments.empty() ? "" : arguments.front();
  host.HostPrint("\fREADY\n");
  for (int key = host.HostGetKey(); key != 27; key = host.HostGetKey()) {
    const bool remote = host.HostKeyWasRemote();
    if (!remote && (key == 'D' || key == 'U')) {
      host.HostMenuFunction(key == 'D' ? 32 : 33, key == 'D' ? "/A /I /T" : path);
      host.HostPrint("[%s done]", key == 'D' ? "32" : "33");
      note(host, key == 'D' ? "32 done" : "33 done");
      continue;
    }
    note(host, std::string("key ") + (remote ? "R " : "L ") + std::to_string(key));
    host.HostPrint("%s%c", remote ? "R" : "L", key);
  }
  note(host, "end");
  return 0;
}

}  // namespace

LORVEX_DEFINE_PEX_ENTRY(xferMain)
