// A hang-up (SIGHUP), or a request to end (SIGTERM, SIGINT), as the end of
// input, not as a kill.
#pragma once

#include "editor/console/signal_descriptor.h"

namespace lorvex::editor {

// While alive, these signals are blocked and handed over through a signalfd,
// which the key reader polls beside the terminal (TerminalKeys' hangupFd): a
// dropped SSH connection, a `kill` or a system going down then ends the
// editor as a closed terminal does, through the save. No handler runs, so
// nothing can cut a save short. At the end a signal that came is taken back,
// and the old signal mask returns.
class HangupWatch {
 public:
  HangupWatch() = default;

  // Readable once one of the signals has come; -1 when the watch could not be
  // set up (the signals then do what they did before).
  int descriptor() const { return signals_.descriptor(); }
  // The first of the signals that came; 0 while none has.
  int endingSignal();

 private:
  SignalDescriptor signals_{SIGHUP, SIGTERM, SIGINT};
  int endingSignal_ = 0;
};

}  // namespace lorvex::editor
