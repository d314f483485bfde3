// The signals that end the host, read through a descriptor instead of a handler.
#pragma once

#include <signal.h>

#include <optional>

#include "bbshost/local/file_descriptor.h"
#include "bbshost/local/signal_source.h"

namespace lorvex::bbshost {

// Blocks SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGWINCH for the life of the
// watch and hands them over through a signalfd, so that a signal ends the
// door through its normal shut-down instead of cutting it off. SIGPIPE and
// SIGXFSZ are ignored: a hang-up is a failed write, and so is a file over
// the size limit, never a signal.
//
// When the watch ends, the signals that came and were not taken are dropped
// and the four that end the host stay blocked: the host has answered the
// first one with its shut-down, and a second one (a BBS sends SIGTERM and
// SIGHUP together) must not turn the exit status it logged into a death by
// that signal.
class SignalWatch : public SignalSource {
 public:
  SignalWatch();
  ~SignalWatch() override;
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int descriptor() const override { return descriptor_.get(); }
  std::optional<int> take() override;
  // Makes number pending again, for the next reader: a wait that had to
  // look at the signals itself (the shell's) leaves them to the session.
  void putBack(int number);
  // Drops SIGINT and SIGQUIT that came meanwhile: the sysop's Ctrl-C in the shell.
  void dropKeyboardSignals();

 private:
  sigset_t originalMask_{};
  FileDescriptor descriptor_;
};

}  // namespace lorvex::bbshost
