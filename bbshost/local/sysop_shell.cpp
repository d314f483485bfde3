#include "bbshost/local/sysop_shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

extern char** environ;

namespace lorvex::bbshost {
namespace {

constexpr char kNotice[] = "\x1b[0m\x1b[H\x1b[2JType exit to return to the chat.\r\n";

// The dispositions the host changed, put back for the shell.
sigset_t defaultedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
    sigaddset(&set, number);
  }
  return set;
}

pid_t spawnShell(const SignalWatch& signals) {
  const char* shell = std::getenv("SHELL");
  const std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setsigmask(&attributes, &signals.originalMask());
  const sigset_t defaulted = defaultedSignals();
  posix_spawnattr_setsigdefault(&attributes, &defaulted);
  std::string argument0 = program;
  char* const argv[] = {argument0.data(), nullptr};
  pid_t child = -1;
  if (::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv, environ) != 0) child = -1;
  posix_spawnattr_destroy(&attributes);
  return child;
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

void runSysopShell(LocalTerminal& terminal, SignalWatch& signals) {
  terminal.restore();
  terminal.send(kNotice);
  const pid_t child = spawnShell(signals);
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    terminal.send("The shell could not be started.\r\n");
  }
  if (terminal.isTerminal()) takeTerminalBack(terminal.inputDescriptor());
  signals.dropKeyboardSignals();
  terminal.enterRawMode();
}

}  // namespace lorvex::bbshost
