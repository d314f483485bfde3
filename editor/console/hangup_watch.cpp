#include "editor/console/hangup_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace lorvex::editor {
namespace {

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&set, signal);
  return set;
}

// Reads every signal waiting on the (non-blocking) signalfd.
void takeAll(int descriptor) {
  signalfd_siginfo info{};
  for (;;) {
    if (::read(descriptor, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return;
  }
}

}  // namespace

HangupWatch::HangupWatch() {
  const sigset_t ending = endingSignals();
  if (::sigprocmask(SIG_BLOCK, &ending, &previousMask_) != 0) return;
  descriptor_ = ::signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

int HangupWatch::endingSignal() {
  signalfd_siginfo info{};
  if (endingSignal_ == 0 && descriptor_ >= 0 &&
      ::read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    endingSignal_ = static_cast<int>(info.ssi_signo);
  }
  return endingSignal_;
}

HangupWatch::~HangupWatch() {
  if (descriptor_ < 0) return;
  takeAll(descriptor_);
  ::close(descriptor_);
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace lorvex::editor
