// The session's time and its waits, behind one seam: the host runs on the
// steady clock, tests on a virtual one that jumps instead of sleeping.
#pragma once

#include <poll.h>

#include <chrono>
#include <optional>
#include <span>

#include "bbshost/session/descriptor_wait.h"

namespace lorvex::bbshost {

class SessionClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~SessionClock() = default;
  virtual TimePoint now() const = 0;
  // Waits until a descriptor is ready or the deadline has come (nullopt: no
  // deadline); poll()'s result.
  virtual int wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) = 0;
};

class SteadyClock final : public SessionClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  int wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) override;

 private:
  DescriptorWait descriptors_;
};

}  // namespace lorvex::bbshost
