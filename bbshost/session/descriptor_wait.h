// A wait on descriptors that stay the same from one wait to the next, as a
// session's do: they are kept in an epoll set, so a wait costs the kernel
// nothing per descriptor watched, where poll registers and drops each one on
// every call. The deadline is a timer in the same set, set again only when
// it must come sooner: a deadline that moves later with every key (the idle
// limit) costs no timer and no reading of the clock per wait.
//
// A descriptor epoll cannot watch (a regular file, /dev/null) makes the
// waits plain polls until the set changes. Descriptors are known by number:
// one closed and opened again under its number must be left out of a wait
// in between (the endpoints give -1 once closed), or it is not seen.
#pragma once

#include <poll.h>

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::bbshost {

class DescriptorWait {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  DescriptorWait();

  // poll()'s contract, with a deadline on the steady clock for a timeout
  // (nullopt: none): fills revents, returns how many entries have some, 0
  // once the deadline has come, -1 with errno set.
  int wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline);

 private:
  // One descriptor as epoll holds it: the events of every entry naming it.
  struct Watched {
    int fd = -1;
    short events = 0;
    bool inEpoll = false;
  };

  bool follow(std::span<const pollfd> descriptors);
  void collectWanted(std::span<const pollfd> descriptors);
  bool watch(Watched& wanted) const;
  bool armFor(TimePoint deadline);
  int epollWait(std::span<pollfd> descriptors, bool& timerFired);

  FileDescriptor epoll_;
  FileDescriptor timer_;
  std::optional<TimePoint> armed_;
  std::vector<Watched> watched_;
  std::vector<Watched> wanted_;  // kept to reuse its storage
  bool pollOnly_ = false;
};

}  // namespace lorvex::bbshost
