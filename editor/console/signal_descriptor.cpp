/*
 * Blocks the given signals first and then reads them from a signalfd, so they queue up for take()
 * instead of interrupting the program.
 */
#include "editor/console/signal_descriptor.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace lorvex::editor {

SignalDescriptor::SignalDescriptor(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : signals) sigaddset(&set, signal);
  if (::sigprocmask(SIG_BLOCK, &set, &previousMask_) != 0) return;
  descriptor_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

SignalDescriptor::~SignalDescriptor() {
  if (descriptor_ < 0) return;
  // Drained before the old mask returns: unblocking would deliver whatever is still pending.
  while (take()) {
  }
  ::close(descriptor_);
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

std::optional<int> SignalDescriptor::take() const {
  signalfd_siginfo info{};
  // The descriptor is non-blocking, so an empty queue fails the read at once.
  if (descriptor_ < 0 || ::read(descriptor_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
    return std::nullopt;
  }
  return static_cast<int>(info.ssi_signo);
}

}  // namespace lorvex::editor
