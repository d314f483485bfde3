// The signals that end the host, read through a descriptor instead of a handler.
#pragma once

#include <signal.h>

#include <optional>

#include "bbshost/local/file_descriptor.h"
#include "bbshost/local/signal_source.h"

namespace lorvex::bbshost {

// Blocks SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGWINCH for the life of the
// watch and hands them over through a signalfd, so that a signal ends the
// door through its normal shut-down instead of cutting it off. SIGPIPE is
// ignored: a hang-up is a failed write, never a signal.
class SignalWatch : public SignalSource {
 public:
  SignalWatch();
  ~SignalWatch() override;
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int descriptor() const override { return descriptor_.get(); }
  std::optional<int> take() override;
  // The signal mask the process had before: the one a child gets.
  const sigset_t& originalMask() const { return originalMask_; }
  // Drops SIGINT and SIGQUIT that came meanwhile: the sysop's Ctrl-C in the shell.
  void dropKeyboardSignals();

 private:
  sigset_t originalMask_{};
  FileDescriptor descriptor_;
};

}  // namespace lorvex::bbshost
