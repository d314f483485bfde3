// A change of the terminal's size (SIGWINCH) as an event the key reader waits for.
#pragma once

#include "editor/console/signal_descriptor.h"

namespace lorvex::editor {

// While alive, SIGWINCH is blocked and handed over through a signalfd, which
// the key reader polls beside the terminal, so that a terminal that was
// resized is painted again at once rather than at the next key.
class ResizeWatch {
 public:
  ResizeWatch() = default;

  // Readable once the size changed; -1 when the watch could not be set up.
  int descriptor() const { return signals_.descriptor(); }
  // Takes the changes that came; true when there was one.
  bool take() const;

 private:
  SignalDescriptor signals_{SIGWINCH};
};

}  // namespace lorvex::editor
