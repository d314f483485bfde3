/*
 * Blocks the ending signals for the object's lifetime.
 */
#include "editor/console/signal_hold.h"

#include <initializer_list>

namespace lorvex::editor {

SignalHold::SignalHold() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&ending, signal);
  held_ = ::sigprocmask(SIG_BLOCK, &ending, &previousMask_) == 0;
}

SignalHold::~SignalHold() {
  // After a failed block previousMask_ is still zeroed, and setting it would unblock everything.
  if (held_) ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace lorvex::editor
