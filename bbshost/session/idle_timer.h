// When a caller who sends nothing is warned, and when the caller counts as gone.
#pragma once

#include <chrono>
#include <optional>

#include "bbshost/session/session_clock.h"

namespace lorvex::bbshost {

enum class IdleEvent { none, warn, expire };

class IdleTimer {
 public:
  using TimePoint = SessionClock::TimePoint;

  // limit zero: the timer never fires. The warning comes a minute before
  // the limit, or halfway for limits of two minutes or less.
  IdleTimer(std::chrono::seconds limit, TimePoint start);

  // The caller sent something: true when a warning was showing (take it away).
  bool activity(TimePoint now);
  // What the time has come to, each event once.
  IdleEvent check(TimePoint now);
  // When check() has something to say next; nullopt when never.
  std::optional<TimePoint> deadline() const;
  std::chrono::seconds limit() const { return limit_; }
  // How long before the end the warning comes.
  std::chrono::seconds warningLead() const;

 private:
  enum class State { waiting, warned, expired };

  std::chrono::seconds limit_;
  TimePoint last_;
  State state_ = State::waiting;
};

}  // namespace lorvex::bbshost
