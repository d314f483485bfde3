// Menu function 7: the sysop's shell on the local terminal.
#pragma once

#include <optional>
#include <string>

#include "bbshost/local/local_terminal.h"
#include "bbshost/local/signal_watch.h"

namespace lorvex::bbshost {

// Runs $SHELL (else /bin/sh) in the terminal's own mode, in a process group
// of its own that has the terminal (when it is the session's), and waits for
// it to end; then raw mode again. The shell starts with no signal blocked, the signals the host
// handles at their defaults, and no descriptor but its three, whatever the
// host was started with; a Ctrl-C typed in it does not end the host. A
// signal that ends the host ends the shell too (SIGHUP and SIGTERM to its
// process group and the job it runs, SIGKILL to what is left after a short
// wait), and is left pending for the session to end on. Nothing once the
// shell ran; else why it could not be started.
std::optional<std::string> runSysopShell(LocalTerminal& terminal, SignalWatch& signals);

}  // namespace lorvex::bbshost
