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

#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost::testing {

using namespace std::chrono_literals;

// Generous: the sanitizer builds are slow, and nothing here is timed.
inline constexpr std::chrono::seconds kPatience = 30s;

class HostProcess {
 public:
  // Starts the bbshost binary with the arguments, LANG=C.UTF-8 and
  // SHELL=/bin/sh, on an 80x25 pseudo-terminal; the signals named start
  // ignored, as some BBSes start their doors.
  explicit HostProcess(const std::vector<std::string>& arguments, const std::vector<int>& ignoredSignals = {});
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // Reads the sysop's terminal until done holds; false when it never did.
  bool waitForLocal(const std::function<bool(const VtermScreen&, const std::string& output)>& done);
  bool localShows(std::string_view text);
  const VtermScreen& localScreen() const { return screen_; }
  const std::string& localOutput() const { return output_; }
  void sysopTypes(std::string_view bytes) const;
  // The mode of the sysop's terminal, as the host has set it.
  termios terminalMode() const;
  // True while the sysop's terminal is non-blocking (O_NONBLOCK belongs to
  // the open terminal, shared with the process that started the host).
  bool terminalNonBlocking() const;
  // The port the host listens on, from its waiting message; 0 when none came.
  int port();
  void signal(int number) const;
  pid_t pid() const { return pid_; }
  // Closes the terminal's other end, as a BBS does when its caller hangs up.
  void closeTerminal();
  // The exit status once the process ends; nothing if it did not end in time.
  // A process ended by a signal gives 128 + the signal.
  std::optional<int> wait();

 private:
  void readAvailable(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  std::optional<int> status_;
  std::string output_;
  VtermScreen screen_{ansi::Charset::utf8};
};

// True when the mode reads keys one at a time without echo.
bool isRaw(const termios& mode);

}  // namespace lorvex::bbshost::testing
