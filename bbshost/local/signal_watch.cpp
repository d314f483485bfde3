/*
 * Turns signals into data read from a descriptor. The constructor blocks the watched set before it
 * opens the signalfd, since an unblocked signal would take its usual action instead of waiting to
 * be read. take() hands over one signal at a time, and putBack() relies on the same blocking to
 * make one readable again.
 */
#include "bbshost/local/signal_watch.h"

#include <sys/signalfd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace lorvex::bbshost {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : kEndingSignals) sigaddset(&set, number);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const sigset_t watched = watchedSignals();
  if (::sigprocmask(SIG_BLOCK, &watched, &originalMask_) != 0) {
    throw std::runtime_error(std::string("cannot block signals: ") + std::strerror(errno));
  }
  descriptor_ = FileDescriptor(::signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC));
  if (!descriptor_.valid()) throw std::runtime_error(std::string("cannot watch signals: ") + std::strerror(errno));
}

SignalWatch::~SignalWatch() {
  while (take()) {
  }
  // SIGWINCH goes back to what the mask had at the start; only the four ending signals are added.
  sigset_t stillBlocked = originalMask_;
  for (const int number : kEndingSignals) sigaddset(&stillBlocked, number);
  ::sigprocmask(SIG_SETMASK, &stillBlocked, nullptr);
}

std::optional<int> SignalWatch::take() {
  signalfd_siginfo info{};
  // The descriptor does not block: with nothing pending the read fails and the result is empty,
  // which also ends the destructor's loop.
  if (::read(descriptor_.get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return std::nullopt;
  return static_cast<int>(info.ssi_signo);
}

// To this thread: it blocks the signal, so it waits in the descriptor.
void SignalWatch::putBack(int number) { ::raise(number); }

// Setting a signal to be ignored discards it where it is pending.
void SignalWatch::dropKeyboardSignals() {
  for (const int number : {SIGINT, SIGQUIT}) {
    std::signal(number, SIG_IGN);
    std::signal(number, SIG_DFL);
  }
}

}  // namespace lorvex::bbshost
