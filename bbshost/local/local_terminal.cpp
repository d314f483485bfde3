#include "bbshost/local/local_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace lorvex::bbshost {
namespace {

// What a fatal-signal handler or exit() needs to put the terminal back. A
// handler can reach nothing else, so this one record is process-wide; it is
// written before raw mode starts and cleared when the mode is restored.
struct SavedMode {
  volatile std::sig_atomic_t active = 0;
  int descriptor = -1;
  termios mode{};
};
SavedMode savedMode;

void restoreSavedMode() {
  if (savedMode.active != 0) ::tcsetattr(savedMode.descriptor, TCSANOW, &savedMode.mode);
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Puts the terminal back, then lets the signal do what it would have done.
void onFatalSignal(int number) {
  restoreSavedMode();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void installRestorers() {
  static const bool installed = [] {
    std::atexit(restoreSavedMode);
    for (const int number : kFatalSignals) {
      struct sigaction action {};
      action.sa_handler = onFatalSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = static_cast<int>(SA_RESETHAND);
      ::sigaction(number, &action, nullptr);
    }
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace

LocalTerminal::LocalTerminal(int input, int output)
    : input_(input), output_(output), isTerminal_(::isatty(input) == 1) {
  if (isTerminal_) ::tcgetattr(input_, &original_);
}

LocalTerminal::~LocalTerminal() { restore(); }

std::optional<TerminalSize> LocalTerminal::size() const {
  winsize size{};
  if (::ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

std::optional<int> LocalTerminal::terminalColumns() const {
  const auto known = size();
  return known ? std::optional<int>(known->columns) : std::nullopt;
}

void LocalTerminal::enterRawMode() {
  if (!isTerminal_ || raw_) return;
  installRestorers();
  savedMode.descriptor = input_;
  savedMode.mode = original_;
  savedMode.active = 1;
  termios raw = original_;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed while the terminal was cooked (waiting for the caller, in
  // the shell) were meant for that, not for the door: they are dropped.
  ::tcsetattr(input_, TCSAFLUSH, &raw);
  raw_ = true;
}

void LocalTerminal::restore() {
  if (!raw_) return;
  ::tcsetattr(input_, TCSANOW, &original_);
  savedMode.active = 0;
  raw_ = false;
}

EndpointInput LocalTerminal::read() {
  EndpointInput input;
  char buffer[4096];
  const ssize_t got = ::read(input_, buffer, sizeof buffer);
  if (got > 0) {
    input.bytes.assign(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input.closed = true;
  }
  return input;
}

bool LocalTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(output_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace lorvex::bbshost
