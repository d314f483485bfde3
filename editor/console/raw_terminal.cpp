#include "editor/console/raw_terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "editor/console/terminal_painter.h"

namespace lorvex::editor {
namespace {

constexpr std::array<int, 10> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                          SIGBUS, SIGFPE,  SIGILL, SIGABRT, SIGPIPE};

// A signal handler can reach nothing but static storage: the saved terminal
// mode and the handlers it replaced live here, set once by enter() and only
// read afterwards (by the handler and the destructor).
struct SavedTerminal {
  int inputFd = -1;
  int outputFd = -1;
  termios mode{};
  std::array<struct sigaction, kSignals.size()> previous{};
  char farewell[32] = {};
  std::size_t farewellLength = 0;
};
SavedTerminal saved;

void restoreTerminal() {
  ::tcsetattr(saved.inputFd, TCSAFLUSH, &saved.mode);
  [[maybe_unused]] const ssize_t written = ::write(saved.outputFd, saved.farewell, saved.farewellLength);
}

void restoreHandlers() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &saved.previous[i], nullptr);
}

// Below the 25 rows of the picture, so the shell's next words stand clear of it.
constexpr char kBelowThePicture[] = "\x1b[25;1H\r\n";

// Restore, put back the handler that was there before us, and raise again.
void onSignal(int signal) {
  const int savedErrno = errno;
  restoreTerminal();
  [[maybe_unused]] const ssize_t written = ::write(saved.outputFd, kBelowThePicture, sizeof kBelowThePicture - 1);
  restoreHandlers();
  ::raise(signal);
  errno = savedErrno;
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &saved.previous[i]);
}

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

std::optional<RawTerminal> RawTerminal::enter(int inputFd, int outputFd, std::string& problem) {
  termios mode{};
  if (::tcgetattr(inputFd, &mode) != 0) {
    problem = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  saved.inputFd = inputFd;
  saved.outputFd = outputFd;
  saved.mode = mode;
  const std::string farewell = TerminalPainter::farewell();
  saved.farewellLength = std::min(farewell.size(), sizeof saved.farewell);
  std::memcpy(saved.farewell, farewell.data(), saved.farewellLength);
  installHandlers();
  termios raw = mode;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(inputFd, TCSAFLUSH, &raw) != 0) {
    problem = std::string("cannot set up the terminal: ") + std::strerror(errno);
    restoreHandlers();
    return std::nullopt;
  }
  RawTerminal terminal;
  terminal.active_ = true;
  return terminal;
}

RawTerminal::RawTerminal(RawTerminal&& other) noexcept : active_(std::exchange(other.active_, false)) {}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  restoreTerminal();
  restoreHandlers();
}

}  // namespace lorvex::editor
