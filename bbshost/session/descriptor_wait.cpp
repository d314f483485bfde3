#include "bbshost/session/descriptor_wait.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace lorvex::bbshost {
namespace {

// poll's timeout is an int of milliseconds: longer waits go in pieces.
constexpr std::chrono::milliseconds::rep kLongestPollMs = 60'000;

int pollUntil(std::span<pollfd> descriptors, std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kLongestPollMs));
    }
    const int ready = ::poll(descriptors.data(), descriptors.size(), timeout);
    if (ready != 0 || !deadline || std::chrono::steady_clock::now() >= *deadline) return ready;
  }
}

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

// steady_clock is CLOCK_MONOTONIC, so the timer keeps the session's time.
DescriptorWait::DescriptorWait()
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)), timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = timer_.get();
  if (!timer_.valid() || ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, timer_.get(), &event) != 0) epoll_.close();
}

int DescriptorWait::wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) {
  if (!epoll_.valid() || !follow(descriptors)) return pollUntil(descriptors, deadline);
  for (;;) {
    if (deadline && !armFor(*deadline)) return pollUntil(descriptors, deadline);
    bool timerFired = false;
    const int ready = epollWait(descriptors, timerFired);
    if (ready != 0) return ready;
    // The timer was set for a deadline that has since moved later.
    if (timerFired && deadline && std::chrono::steady_clock::now() >= *deadline) return 0;
  }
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

// A timer set for a deadline that is the same or sooner serves a later one
// too: the wait goes on when it fires early.
bool DescriptorWait::armFor(TimePoint deadline) {
  if (armed_ && *armed_ <= deadline) return true;
  const auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  itimerspec when{};
  // A zero time would disarm the timer; a deadline that has passed fires it at once.
  const long long at = std::max<long long>(sinceStart, 1);
  when.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
  when.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
  if (::timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr) != 0) return false;
  armed_ = deadline;
  return true;
}

int DescriptorWait::epollWait(std::span<pollfd> descriptors, bool& timerFired) {
  std::array<epoll_event, 8> ready{};
  const int count = ::epoll_wait(epoll_.get(), ready.data(), static_cast<int>(ready.size()), -1);
  for (pollfd& descriptor : descriptors) descriptor.revents = 0;
  if (count <= 0) return count;
  for (const epoll_event& event : std::span(ready).first(static_cast<std::size_t>(count))) {
    if (event.data.fd == timer_.get()) {
      std::uint64_t expirations = 0;
      static_cast<void>(::read(timer_.get(), &expirations, sizeof expirations));
      armed_.reset();
      timerFired = true;
      continue;
    }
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
