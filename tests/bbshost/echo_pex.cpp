// echo.so: a tiny PEX for the host's tests. It shows every key with its
// origin ("R" caller, "L" sysop) and writes it to ECHO.LOG in the home
// directory, one line at a time, the way the door keeps its log. A few keys
// run host operations; ESC ends it. With the argument "quiet" it writes no
// log (for timing the host alone).
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/pex_startup.h"

namespace {

class EchoPex {
 public:
  EchoPex(lorvex::Host& host, bool quiet) : host_(host), quiet_(quiet) {}

  int run() {
    note("start");
    host_.HostPrint("\fREADY\n");
    for (;;) {
      const int key = host_.HostGetKey();
      const bool remote = host_.HostKeyWasRemote();
      if (key == 27) break;
      command(key, remote);
    }
    note("end");
    host_.HostPrint("\nBYE\n");
    return 0;
  }

 private:
  void note(const std::string& line) const {
    if (quiet_) return;
    std::ofstream log(host_.HostHomeDir() + "ECHO.LOG", std::ios::app);
    log << line << "\n";
  }

  void command(int key, bool remote) {
    switch (key) {
      case 4:  // Ctrl-D: a delay that keys are typed into
        host_.HostPrint("[delay]");
        host_.HostDelay(1500);
        host_.HostPrint("[delayed]");
        return;
      case 9: {  // Tab: a line
        const std::string line = host_.HostInputLine(20, 0);
        note("line " + line);
        host_.HostPrint("<%s>", line.c_str());
        return;
      }
      case 11: std::abort();  // Ctrl-K: a crash
      case 12: host_.HostPrint("\f"); return;  // Ctrl-L: a clean screen
      case 16: page(); return;                 // Ctrl-P: a full screen of colours
      case 19:  // Ctrl-S: the shell
        host_.HostMenuFunction(7, "*!*N*Q*C");
        host_.HostPrint("[shell done]");
        return;
      default: echo(key, remote); return;
    }
  }

  // Page n: "PAGE n END" on row 1, and rows 2 to 24 full of letters, each in
  // a colour of its own (see pageCell in the tests).
  void page() {
    ++pages_;
    host_.HostPrint("\f");
    for (int row = 2; row <= 24; ++row) {
      host_.HostGotoXY(1, row);
      for (int column = 1; column <= 80; ++column) {
        const int n = pages_ + row + column;
        host_.HostSetColor(static_cast<std::uint8_t>(1 + n % 15));
        host_.HostPutChar(static_cast<std::uint8_t>('A' + n % 26));
      }
    }
    host_.HostSetColor(7);
    host_.HostGotoXY(1, 1);
    host_.HostPrint("PAGE %d END", pages_);
  }

  void echo(int key, bool remote) {
    const char* origin = remote ? "R" : "L";
    note(std::string("key ") + origin + " " + std::to_string(key));
    if (key == 13) {
      host_.HostPrint("[%s Enter]", origin);
    } else if (key == 0xFF) {
      // A cell that was not blank, then 0xFF: the glyph has to be sent.
      host_.HostPrint("%s#", origin);
      // The poll sends the "#"; a key it finds is echoed like any other,
      // not lost (a test may type the next key as soon as it sees this one).
      const int next = host_.HostPollKey();
      const bool nextRemote = host_.HostKeyWasRemote();
      host_.HostPrintText("\b\xFF");
      if (next != 0) echo(next, nextRemote);
    } else {
      host_.HostPrint("%s%c", origin, key);
    }
  }

  lorvex::Host& host_;
  bool quiet_;
  int pages_ = 0;
};

int echoMain(lorvex::Host& host, const std::vector<std::string>& arguments) {
  return EchoPex(host, !arguments.empty() && arguments.front() == "quiet").run();
}

}  // namespace

LORVEX_DEFINE_PEX_ENTRY(echoMain)
