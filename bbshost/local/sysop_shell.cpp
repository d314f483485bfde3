#include "bbshost/local/sysop_shell.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

extern char** environ;

namespace lorvex::bbshost {
namespace {

constexpr char kNotice[] = "\x1b[0m\x1b[H\x1b[2JType exit to return to the chat.\r\n";
// A shell told to hang up gets this long before it is killed.
constexpr std::chrono::milliseconds kHangUpGrace{2000};
// Without a process descriptor (an old kernel) the shell is looked at this often.
constexpr int kLookEveryMs = 100;

// The dispositions the host changed, put back for the shell.
sigset_t defaultedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU}) {
    sigaddset(&set, number);
  }
  return set;
}

// True when the terminal is the controlling terminal of the host's session.
// A host started under setsid, or handed a terminal its session did not
// open, has one no process group can be given.
bool controlsSession(const LocalTerminal& terminal) {
  return terminal.isTerminal() && ::tcgetpgrp(terminal.inputDescriptor()) >= 0;
}

// Its own process group, so that it can be hung up without the host; on the
// session's terminal that group is made the foreground one before the shell
// starts.
// No signal blocked and no descriptor past its three, whatever the host
// inherited: a BBS's mask (SIGHUP, SIGTERM held) would pass to every job the
// sysop starts, and keep them from the hang-up that ends them with the shell.
// On failure error says why ("/bin/zsh: No such file or directory").
pid_t spawnShell(const LocalTerminal& terminal, std::string& error) {
  const char* shell = std::getenv("SHELL");
  const std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  const sigset_t defaulted = defaultedSignals();
  posix_spawnattr_setsigdefault(&attributes, &defaulted);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (controlsSession(terminal)) posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal.inputDescriptor());
  std::string argument0 = program;
  char* const argv[] = {argument0.data(), nullptr};
  pid_t child = -1;
  if (const int result = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ); result != 0) {
    child = -1;
    error = program + ": " + std::strerror(result);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return child;
}

// A descriptor that is readable once the process has ended; -1 where the
// kernel has none. (The system call itself: this C library's header is not
// usable from C++.)
int processDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// The shell as a child to wait for.
class ShellChild {
 public:
  explicit ShellChild(pid_t pid) : pid_(pid), descriptor_(processDescriptor(pid)) {}
  ShellChild(const ShellChild&) = delete;
  ShellChild& operator=(const ShellChild&) = delete;

  // True once the shell has ended and is reaped.
  bool reaped() {
    if (ended_) return true;
    int status = 0;
    pid_t waited = -1;
    do {
      waited = ::waitpid(pid_, &status, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    ended_ = waited == pid_ || (waited < 0 && errno == ECHILD);
    return ended_;
  }
  // Waits until the shell may have ended, or a signal came (signals: -1
  // for none), for timeoutMs at most (-1: no limit).
  void waitForEither(int signals, int timeoutMs) const {
    std::array<pollfd, 2> watched{pollfd{descriptor_.get(), POLLIN, 0}, pollfd{signals, POLLIN, 0}};
    const bool looking = !descriptor_.valid() && (timeoutMs < 0 || timeoutMs > kLookEveryMs);
    ::poll(watched.data(), watched.size(), looking ? kLookEveryMs : timeoutMs);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  FileDescriptor descriptor_;
  bool ended_ = false;
};

// The shell's process group and the job it runs in the foreground, if that
// is another group (a job-control shell gives each job one).
void signalShell(const ShellChild& shell, const LocalTerminal& terminal, int number) {
  ::killpg(shell.pid(), number);
  const pid_t foreground = terminal.isTerminal() ? ::tcgetpgrp(terminal.inputDescriptor()) : -1;
  if (foreground > 0 && foreground != shell.pid() && foreground != ::getpgrp()) ::killpg(foreground, number);
}

// Hang-up first (an interactive shell ignores SIGTERM, and passes SIGHUP
// on to its jobs), then SIGKILL after the grace time.
void endShell(ShellChild& shell, const LocalTerminal& terminal) {
  for (const int number : {SIGHUP, SIGTERM, SIGCONT}) signalShell(shell, terminal, number);
  const auto deadline = std::chrono::steady_clock::now() + kHangUpGrace;
  while (!shell.reaped() && std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    shell.waitForEither(-1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1)));
  }
  if (shell.reaped()) return;
  signalShell(shell, terminal, SIGKILL);
  while (!shell.reaped()) shell.waitForEither(-1, kLookEveryMs);
}

// Waits for the shell to end; a signal that ends the host ends the shell,
// and is what this returns. A resize is left for the session; Ctrl-C and
// Ctrl-\ are the shell's.
std::optional<int> waitForShell(ShellChild& shell, const LocalTerminal& terminal, SignalWatch& signals) {
  bool resized = false;
  std::optional<int> ending;
  while (!ending && !shell.reaped()) {
    shell.waitForEither(signals.descriptor(), -1);
    for (auto signal = signals.take(); signal && !ending; signal = signals.take()) {
      if (*signal == SIGWINCH) resized = true;
      if (*signal == SIGTERM || *signal == SIGHUP) ending = *signal;
    }
  }
  if (ending) endShell(shell, terminal);
  if (resized) signals.putBack(SIGWINCH);
  return ending;
}

// A shell with job control may leave the terminal to its own process group;
// the host takes it back (with SIGTTOU held off, as it is in the background then).
void takeTerminalBack(int descriptor) {
  if (::tcgetpgrp(descriptor) == ::getpgrp()) return;
  sigset_t stopSignal, previous;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &stopSignal, &previous);
  ::tcsetpgrp(descriptor, ::getpgrp());
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

std::optional<std::string> runSysopShell(LocalTerminal& terminal, SignalWatch& signals) {
  terminal.restore();
  terminal.send(kNotice);
  std::optional<int> ending;
  std::string error;
  const pid_t child = spawnShell(terminal, error);
  if (child > 0) {
    ShellChild shell(child);
    ending = waitForShell(shell, terminal, signals);
  }
  if (terminal.isTerminal()) takeTerminalBack(terminal.inputDescriptor());
  signals.dropKeyboardSignals();
  terminal.enterRawMode();
  if (ending) signals.putBack(*ending);
  if (child > 0) return std::nullopt;
  return error;
}

}  // namespace lorvex::bbshost
