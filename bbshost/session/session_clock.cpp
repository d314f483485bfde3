/*
 * Passes the steady clock's waits on to its DescriptorWait, deadline unchanged.
 */
#include "bbshost/session/session_clock.h"

namespace lorvex::bbshost {

int SteadyClock::wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) {
  return descriptors_.wait(descriptors, deadline);
}

}  // namespace lorvex::bbshost
