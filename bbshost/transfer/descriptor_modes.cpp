/*
 * Changes descriptor flags and the thread's SIGPIPE handling; the two scope classes save the
 * earlier state on construction and restore it on destruction, while makeNonBlocking leaves its
 * change in place.
 */
#include "bbshost/transfer/descriptor_modes.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>

namespace lorvex::transfer {
namespace {

sigset_t onlySigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool sigpipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

NonBlockingScope::NonBlockingScope(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
  // The flag belongs to the open file description, so duplicates of this descriptor turn
  // non-blocking too.
  if (flags_ >= 0) ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
}

NonBlockingScope::~NonBlockingScope() {
  if (flags_ >= 0) ::fcntl(fd_, F_SETFL, flags_);
}

SigpipeBlock::SigpipeBlock() {
  const sigset_t set = onlySigpipe();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  // A SIGPIPE already pending here predates the scope, so the destructor leaves it pending.
  wasPending_ = sigpipePending();
}

SigpipeBlock::~SigpipeBlock() {
  if (!wasPending_ && sigpipePending()) {
    const sigset_t set = onlySigpipe();
    const timespec now{0, 0};
    // The zero timeout makes this a poll: it returns at once even if the signal is gone.
    sigtimedwait(&set, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void makeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace lorvex::transfer
