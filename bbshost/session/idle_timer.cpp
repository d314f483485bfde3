/*
 * Measures silence from the last activity, going from waiting to warned to expired as check() sees
 * later times. Activity puts a warned timer back to waiting, but expired is final.
 */
#include "bbshost/session/idle_timer.h"

#include <algorithm>

namespace lorvex::bbshost {

IdleTimer::IdleTimer(std::chrono::seconds limit, TimePoint start) : limit_(limit), last_(start) {}

std::chrono::seconds IdleTimer::warningLead() const {
  return std::min<std::chrono::seconds>(std::chrono::minutes(1), limit_ / 2);
}

bool IdleTimer::activity(TimePoint now) {
  const bool warned = state_ == State::warned;
  last_ = now;
  if (state_ != State::expired) state_ = State::waiting;
  return warned;
}

IdleEvent IdleTimer::check(TimePoint now) {
  if (limit_.count() <= 0 || state_ == State::expired) return IdleEvent::none;
  // Tested before the warning: a check that comes late, past both points, gives expire with no
  // warn first.
  if (now >= last_ + limit_) {
    state_ = State::expired;
    return IdleEvent::expire;
  }
  if (state_ == State::waiting && now >= last_ + limit_ - warningLead()) {
    state_ = State::warned;
    return IdleEvent::warn;
  }
  return IdleEvent::none;
}

std::optional<IdleTimer::TimePoint> IdleTimer::deadline() const {
  if (limit_.count() <= 0 || state_ == State::expired) return std::nullopt;
  return state_ == State::waiting ? last_ + limit_ - warningLead() : last_ + limit_;
}

}  // namespace lorvex::bbshost
