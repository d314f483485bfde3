// A hang-up (SIGHUP) as the end of input, not as a kill.
#pragma once

#include <signal.h>

namespace lorvex::editor {

// While alive, SIGHUP is blocked and handed over through a signalfd, which
// the key reader polls beside the terminal (TerminalKeys' hangupFd): a
// dropped SSH connection or a `kill -HUP` then ends the editor as a closed
// terminal does, through the save. No handler runs, so nothing can cut a
// save short. At the end a SIGHUP that came is taken back, and the old
// signal mask returns.
class HangupWatch {
 public:
  HangupWatch();
  ~HangupWatch();
  HangupWatch(const HangupWatch&) = delete;
  HangupWatch& operator=(const HangupWatch&) = delete;

  // Readable once a SIGHUP has come; -1 when the watch could not be set up
  // (SIGHUP then does what it did before).
  int descriptor() const { return descriptor_; }

 private:
  sigset_t previousMask_{};
  int descriptor_ = -1;
};

}  // namespace lorvex::editor
