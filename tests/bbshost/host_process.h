// bbshost as a separate process, its terminal a pseudo-terminal the test
// reads like the sysop's eyes and types into like the sysop's hands.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/bbshost/pty_process.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost::testing {

// How the sysop's terminal takes the bytes the host sends it.
struct SysopTerminal {
  ansi::Charset charset = ansi::Charset::utf8;
  ansi::C1Bytes c1 = ansi::C1Bytes::glyphs;
  // The size it says it has.
  int columns = 80;
  int rows = 25;
};

class HostProcess : public PtyProcess {
 public:
  // Starts the bbshost binary with the arguments, LANG=C.UTF-8 and
  // SHELL=/bin/sh, on an 80x25 pseudo-terminal; with the signals,
  // descriptors and terminal inherited as some BBSes start their doors.
  explicit HostProcess(const std::vector<std::string>& arguments, const Inherited& inherited = {},
                       SysopTerminal terminal = {});

  // The sysop's terminal, under the names the host's tests read best with.
  bool waitForLocal(const std::function<bool(const VtermScreen&, const std::string& output)>& done) {
    return waitFor(done);
  }
  bool localShows(std::string_view text) { return shows(text); }
  const VtermScreen& localScreen() const { return screen(); }
  const std::string& localOutput() const { return output(); }
  void sysopTypes(std::string_view bytes) const { types(bytes); }
  // The port the host listens on, from its waiting message; 0 when none came.
  int port();
};

// True when the mode reads keys one at a time without echo.
bool isRaw(const termios& mode);

}  // namespace lorvex::bbshost::testing
