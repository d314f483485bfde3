// A program under test as a separate process, on a pseudo-terminal that the
// test reads through libvterm like a person's eyes, and types into like a
// person's hands.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi/charset.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost::testing {

using namespace std::chrono_literals;

// Generous: the sanitizer builds are slow, and nothing here is timed.
inline constexpr std::chrono::seconds kPatience = 30s;

// What a program inherits from whoever starts it, where BBSes, inetd,
// systemd and scripts leave it other than a login shell does.
struct Inherited {
  std::vector<int> ignoredSignals;     // start ignored
  std::vector<int> blockedSignals;     // start blocked
  std::vector<int> closedDescriptors;  // of 0, 1 and 2, closed after the terminal is put there
  bool controllingTerminal = true;     // false: the terminal is not the session's (setsid)
  std::vector<std::pair<std::string, std::string>> environment;  // over the program's own
};

struct PtyStart {
  std::string program;
  std::vector<std::string> arguments;
  // Set in the child before the program starts (ASAN_OPTIONS is always set
  // so that a sanitizer's leak report does not change the exit status).
  std::vector<std::pair<std::string, std::string>> environment;
  // Signals, descriptors and terminal as some BBSes start their doors.
  Inherited inherited;
  // How the test's terminal takes the bytes it is sent.
  ansi::Charset terminal = ansi::Charset::utf8;
  ansi::C1Bytes terminalC1 = ansi::C1Bytes::glyphs;
  // Where the program runs; empty: where the test runs.
  std::filesystem::path directory = {};
  // The size the program's terminal says it has (the test's screen stays 80x25).
  int columns = 80;
  int rows = 25;
};

class PtyProcess {
 public:
  // Starts the program on a pseudo-terminal, 80x25 unless start says.
  explicit PtyProcess(const PtyStart& start);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Reads the terminal until done holds; false when it never did.
  bool waitFor(const std::function<bool(const VtermScreen&, const std::string& output)>& done);
  bool waitFor(const std::function<bool(const VtermScreen&)>& done);
  // Waits until some row shows text.
  bool shows(std::string_view text);
  const VtermScreen& screen() const { return screen_; }
  // Every byte the program wrote to its terminal.
  const std::string& output() const { return output_; }
  void types(std::string_view bytes) const;
  // The mode of the terminal, as the program has set it.
  termios terminalMode() const;
  // True while the terminal is non-blocking (O_NONBLOCK belongs to the open
  // terminal, shared with the process that started the program).
  bool terminalNonBlocking() const;
  void signal(int number) const;
  // Gives the terminal a new size, as a sysop resizing the window does (the
  // program gets SIGWINCH; the test's own screen keeps 80x25).
  void resize(int columns, int rows) const;
  pid_t pid() const { return pid_; }
  // Closes the terminal's other end, as a BBS does when its caller hangs up
  // or a dropped SSH connection does.
  void closeTerminal();
  // The exit status once the process ends (128 + the signal that ended it);
  // nothing if it did not end in time. What it wrote last is read too.
  std::optional<int> wait();

 private:
  void readAvailable(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  std::optional<int> status_;
  std::string output_;
  VtermScreen screen_;
};

}  // namespace lorvex::bbshost::testing
