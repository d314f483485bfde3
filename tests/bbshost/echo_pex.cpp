// echo.so: a tiny PEX for the host's tests. It shows every key with its
// origin ("R" caller, "L" sysop) and writes it to ECHO.LOG in the home
// directory, one line at a time, the way the door keeps its log. A few keys
// run host operations; ESC ends it.
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/pex_startup.h"

namespace {

void note(lorvex::Host& host, const std::string& line) {
  std::ofstream log(host.HostHomeDir() + "ECHO.LOG", std::ios::app);
  log << line << "\n";
}

void echo(lorvex::Host& host, int key, bool remote) {
  const char* origin = remote ? "R" : "L";
  note(host, std::string("key ") + origin + " " + std::to_string(key));
  if (key == 13) {
    host.HostPrint("[%s Enter]", origin);
  } else if (key == 0xFF) {
    // A cell that was not blank, then 0xFF: the glyph has to be sent.
    host.HostPrint("%s#", origin);
    host.HostPollKey();
    host.HostPrintText("\b\xFF");
  } else {
    host.HostPrint("%s%c", origin, key);
  }
}

int echoMain(lorvex::Host& host, const std::vector<std::string>& arguments) {
  note(host, "start" + (arguments.empty() ? std::string() : " " + arguments.front()));
  host.HostPrint("\fREADY\n");
  for (;;) {
    const int key = host.HostGetKey();
    const bool remote = host.HostKeyWasRemote();
    if (key == 27) break;
    if (key == 4) {  // Ctrl-D: a delay that keys are typed into
      host.HostPrint("[delay]");
      host.HostDelay(1500);
      host.HostPrint("[delayed]");
    } else if (key == 9) {  // Tab: a line
      const std::string line = host.HostInputLine(20, 0);
      note(host, "line " + line);
      host.HostPrint("<%s>", line.c_str());
    } else if (key == 19) {  // Ctrl-S: the shell
      host.HostMenuFunction(7, "*!*N*Q*C");
      host.HostPrint("[shell done]");
    } else if (key == 11) {  // Ctrl-K: a crash
      std::abort();
    } else {
      echo(host, key, remote);
    }
  }
  note(host, "end");
  host.HostPrint("\nBYE\n");
  return 0;
}

}  // namespace

LORVEX_DEFINE_PEX_ENTRY(echoMain)
