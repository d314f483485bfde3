#include "editor/console/resize_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace lorvex::editor {
namespace {

sigset_t resizeOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

ResizeWatch::ResizeWatch() {
  const sigset_t resize = resizeOnly();
  if (::sigprocmask(SIG_BLOCK, &resize, &previousMask_) != 0) return;
  descriptor_ = ::signalfd(-1, &resize, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

ResizeWatch::~ResizeWatch() {
  if (descriptor_ < 0) return;
  take();
  ::close(descriptor_);
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool ResizeWatch::take() const {
  bool taken = false;
  signalfd_siginfo info{};
  while (descriptor_ >= 0 && ::read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) taken = true;
  return taken;
}

}  // namespace lorvex::editor
