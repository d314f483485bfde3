// Signals read through a descriptor, for the editor's watches.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <optional>

namespace lorvex::editor {

// While alive, the signals are blocked and handed over through a
// non-blocking signalfd, which the key reader polls beside the terminal; no
// handler runs. At the end the signals that came and were not taken are
// dropped and the old signal mask returns. When the signalfd cannot be made
// the mask is left as it was and descriptor() is -1.
class SignalDescriptor {
 public:
  explicit SignalDescriptor(std::initializer_list<int> signals);
  ~SignalDescriptor();
  SignalDescriptor(const SignalDescriptor&) = delete;
  SignalDescriptor& operator=(const SignalDescriptor&) = delete;

  int descriptor() const { return descriptor_; }
  // The next signal that came; nullopt when none is waiting.
  std::optional<int> take() const;

 private:
  sigset_t previousMask_{};
  int descriptor_ = -1;
};

}  // namespace lorvex::editor
