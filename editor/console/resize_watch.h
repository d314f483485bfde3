// A change of the terminal's size (SIGWINCH) as an event the key reader waits for.
#pragma once

#include <signal.h>

namespace lorvex::editor {

// While alive, SIGWINCH is blocked and handed over through a signalfd, which
// the key reader polls beside the terminal, so that a terminal that was
// resized is painted again at once rather than at the next key.
class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  // Readable once the size changed; -1 when the watch could not be set up.
  int descriptor() const { return descriptor_; }
  // Takes the changes that came; true when there was one.
  bool take() const;

 private:
  sigset_t previousMask_{};
  int descriptor_ = -1;
};

}  // namespace lorvex::editor
