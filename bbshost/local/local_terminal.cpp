#include "bbshost/local/local_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace lorvex::bbshost {
namespace {

// Held output gets this long to go out when the terminal is handed back.
constexpr std::chrono::milliseconds kHandBackWait{1500};

// What a fatal-signal handler or exit() needs to put the terminal back. A
// handler can reach nothing else, so this one record is process-wide; it is
// written before raw mode starts and cleared when the mode is restored.
struct SavedMode {
  volatile std::sig_atomic_t active = 0;
  int descriptor = -1;
  termios mode{};
  int output = -1;
  bool blocking = true;  // the output was blocking: O_NONBLOCK is to be cleared
};
SavedMode savedMode;

// O_NONBLOCK off again where it was off; only fcntl, so a signal handler may call it.
void clearNonBlocking(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

void restoreSavedMode() {
  if (savedMode.active == 0) return;
  ::tcsetattr(savedMode.descriptor, TCSANOW, &savedMode.mode);
  if (savedMode.blocking) clearNonBlocking(savedMode.output);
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

LocalTerminal::LocalTerminal(int input, int output, std::size_t heldCap)
    : input_(input),
      output_(output),
      isTerminal_(::isatty(input) == 1),
      originalFlags_(::fcntl(output, F_GETFL)),
      heldCap_(heldCap),
      queue_(WriteKind::file, heldCap) {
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
  savedMode.output = output_;
  savedMode.blocking = originalFlags_ >= 0 && (originalFlags_ & O_NONBLOCK) == 0;
  savedMode.active = 1;
  termios raw = original_;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed while the terminal was cooked (waiting for the caller, in
  // the shell) were meant for that, not for the door: they are dropped.
  ::tcsetattr(input_, TCSAFLUSH, &raw);
  const int flags = ::fcntl(output_, F_GETFL);
  if (flags >= 0) ::fcntl(output_, F_SETFL, flags | O_NONBLOCK);
  raw_ = true;
}

void LocalTerminal::restore() {
  if (!raw_) return;
  finishHeld(kHandBackWait);
  queue_ = OutputQueue(WriteKind::file, heldCap_);
  ::tcsetattr(input_, TCSANOW, &original_);
  if (savedMode.blocking) clearNonBlocking(output_);
  savedMode.active = 0;
  raw_ = false;
}

bool LocalTerminal::finishHeld(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (queue_.heldBytes() != 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{output_, POLLOUT, 0};
    const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && !queue_.writeHeld(output_)) return false;
  }
  return true;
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
  if (closed_) return false;
  if (!raw_) return writeWhole(bytes);
  if (!queue_.write(output_, bytes)) closed_ = true;
  return !closed_;
}

// A terminal found gone here is gone for the next send too, which ends the session.
bool LocalTerminal::sendHeld() {
  if (!raw_ || closed_) return false;
  if (!queue_.writeHeld(output_)) {
    closed_ = true;
    return false;
  }
  return queue_.takeCaughtUp();
}

bool LocalTerminal::writeWhole(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(output_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace lorvex::bbshost
