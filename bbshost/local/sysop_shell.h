// Menu function 7: the sysop's shell on the local terminal.
#pragma once

#include "bbshost/local/local_terminal.h"
#include "bbshost/local/signal_watch.h"

namespace lorvex::bbshost {

// Runs $SHELL (else /bin/sh) in the terminal's own mode and waits for it to
// end; then raw mode again. The shell gets the signal mask and dispositions
// the host started with; a Ctrl-C typed in it does not end the host.
void runSysopShell(LocalTerminal& terminal, SignalWatch& signals);

}  // namespace lorvex::bbshost
