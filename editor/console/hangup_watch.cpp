#include "editor/console/hangup_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace lorvex::editor {
namespace {

sigset_t hangupOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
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
  const sigset_t hangup = hangupOnly();
  if (::sigprocmask(SIG_BLOCK, &hangup, &previousMask_) != 0) return;
  descriptor_ = ::signalfd(-1, &hangup, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

HangupWatch::~HangupWatch() {
  if (descriptor_ < 0) return;
  takeAll(descriptor_);
  ::close(descriptor_);
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace lorvex::editor
