#include "bbshost/session/descriptor_wait.h"

#include <sys/epoll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace lorvex::bbshost {
namespace {

// poll's and epoll's event bits are the same numbers.
std::uint32_t epollEvents(short events) { return static_cast<unsigned short>(events); }

template <typename List>
auto findFd(List& list, int fd) {
  return std::find_if(list.begin(), list.end(), [fd](const auto& watched) { return watched.fd == fd; });
}

bool sameSet(const auto& a, const auto& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.fd == y.fd && x.events == y.events; });
}

}  // namespace

DescriptorWait::DescriptorWait() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}

int DescriptorWait::wait(std::span<pollfd> descriptors, int timeoutMs) {
  if (!epoll_.valid() || !follow(descriptors)) return ::poll(descriptors.data(), descriptors.size(), timeoutMs);
  return epollWait(descriptors, timeoutMs);
}

// Brings the epoll set to what is asked for now; false when some descriptor
// cannot be watched by epoll.
bool DescriptorWait::follow(std::span<const pollfd> descriptors) {
  collectWanted(descriptors);
  if (sameSet(wanted_, watched_)) return !pollOnly_;
  for (const Watched& old : watched_) {
    if (old.inEpoll && findFd(wanted_, old.fd) == wanted_.end()) {
      ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, old.fd, nullptr);
    }
  }
  pollOnly_ = false;
  for (Watched& wanted : wanted_) {
    const auto old = findFd(watched_, wanted.fd);
    const bool unchanged = old != watched_.end() && old->inEpoll && old->events == wanted.events;
    wanted.inEpoll = unchanged || watch(wanted);
    if (!wanted.inEpoll) pollOnly_ = true;
  }
  watched_.swap(wanted_);
  return !pollOnly_;
}

// poll may name a descriptor twice (a socket read and written); epoll holds
// it once, for all the events asked.
void DescriptorWait::collectWanted(std::span<const pollfd> descriptors) {
  wanted_.clear();
  for (const pollfd& descriptor : descriptors) {
    if (descriptor.fd < 0) continue;
    const auto same = findFd(wanted_, descriptor.fd);
    if (same != wanted_.end()) {
      same->events = static_cast<short>(same->events | descriptor.events);
    } else {
      wanted_.push_back({descriptor.fd, descriptor.events, false});
    }
  }
}

// A descriptor closed and opened again under its number is no longer in the
// set: modifying it fails, and it is added afresh.
bool DescriptorWait::watch(Watched& wanted) const {
  epoll_event event{};
  event.events = epollEvents(wanted.events);
  event.data.fd = wanted.fd;
  if (::epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, wanted.fd, &event) == 0) return true;
  return ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, wanted.fd, &event) == 0;
}

int DescriptorWait::epollWait(std::span<pollfd> descriptors, int timeoutMs) const {
  std::array<epoll_event, 8> ready{};
  const int count = ::epoll_wait(epoll_.get(), ready.data(), static_cast<int>(ready.size()), timeoutMs);
  for (pollfd& descriptor : descriptors) descriptor.revents = 0;
  if (count <= 0) return count;
  for (const epoll_event& event : std::span(ready).first(static_cast<std::size_t>(count))) {
    for (pollfd& descriptor : descriptors) {
      if (descriptor.fd != event.data.fd) continue;
      // As poll does: hang-ups and errors always, the rest only where asked.
      const std::uint32_t shown = epollEvents(descriptor.events) | EPOLLERR | EPOLLHUP;
      descriptor.revents = static_cast<short>(event.events & shown);
    }
  }
  return static_cast<int>(std::count_if(descriptors.begin(), descriptors.end(),
                                        [](const pollfd& descriptor) { return descriptor.revents != 0; }));
}

}  // namespace lorvex::bbshost
