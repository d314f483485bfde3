// Signals that end the program, held back for a moment.
#pragma once

#include <signal.h>

namespace lorvex::editor {

// While alive, SIGHUP, SIGINT, SIGTERM and SIGQUIT wait: one that comes
// meanwhile takes its course when the hold ends. A save is held so, so that
// no signal ends the program between writing a temporary file and renaming
// it over the chatter file: none is ever left behind that way.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previousMask_{};
  bool held_ = false;
};

}  // namespace lorvex::editor
