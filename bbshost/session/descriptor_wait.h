// A wait on descriptors that stay the same from one wait to the next, as a
// session's do: they are kept in an epoll set, so a wait costs the kernel
// nothing per descriptor watched, where poll registers and drops each one on
// every call. A descriptor epoll cannot watch (a regular file, /dev/null)
// makes the waits plain polls until the set changes. Descriptors are known by
// number: one closed and opened again under its number must be left out of
// a wait in between (the endpoints give -1 once closed), or it is not seen.
#pragma once

#include <poll.h>

#include <span>
#include <vector>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::bbshost {

class DescriptorWait {
 public:
  DescriptorWait();

  // poll()'s contract: fills revents, returns how many entries have some,
  // 0 on timeout, -1 with errno set. timeoutMs < 0 waits without end.
  int wait(std::span<pollfd> descriptors, int timeoutMs);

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
  int epollWait(std::span<pollfd> descriptors, int timeoutMs) const;

  FileDescriptor epoll_;
  std::vector<Watched> watched_;
  std::vector<Watched> wanted_;  // kept to reuse its storage
  bool pollOnly_ = false;
};

}  // namespace lorvex::bbshost
