#include "bbshost/session/session_clock.h"

#include <algorithm>

namespace lorvex::bbshost {
namespace {

// A wait is cut into pieces no longer than this, so a clock that jumps
// (suspend, resume) is noticed.
constexpr std::chrono::milliseconds::rep kLongestWaitMs = 60'000;

}  // namespace

int SteadyClock::wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) {
  int timeout = -1;
  if (deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now());
    timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kLongestWaitMs));
  }
  return descriptors_.wait(descriptors, timeout);
}

}  // namespace lorvex::bbshost
