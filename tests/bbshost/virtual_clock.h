// A session clock for tests: a wait that would time out jumps to its
// deadline at once, so minutes pass without sleeping.
#pragma once

#include "bbshost/session/session_clock.h"

namespace lorvex::bbshost::testing {

class VirtualClock final : public SessionClock {
 public:
  TimePoint now() const override { return now_; }
  // Descriptors that are ready are served first; with none ready the clock
  // moves to the deadline. Without a deadline it waits for a descriptor.
  int wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) override {
    const int ready = ::poll(descriptors.data(), descriptors.size(), deadline ? 0 : -1);
    if (ready == 0 && deadline && *deadline > now_) now_ = *deadline;
    return ready;
  }
  // Time that passes without a wait, as a key typed takes.
  void advance(std::chrono::nanoseconds by) { now_ += by; }
  // How long the clock has run.
  std::chrono::seconds elapsed() const { return std::chrono::duration_cast<std::chrono::seconds>(now_ - TimePoint{}); }

 private:
  TimePoint now_{};
};

}  // namespace lorvex::bbshost::testing
