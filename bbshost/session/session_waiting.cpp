// What the session does for a door whose sysop is away: the host's line on
// the caller's bottom row, and the timer its waits serve.
#include <algorithm>
#include <utility>

#include "bbshost/session/session.h"

namespace lorvex::bbshost {

void Session::showCallerNotice(std::string text, std::uint8_t attribute) {
  callerLine_ = CallerLine{std::move(text), attribute};
  if (!idleWarned_) paintCallerNotice();
}

void Session::clearCallerNotice() {
  callerLine_.reset();
  if (!idleWarned_) callerNotice_.clear();
}

void Session::paintCallerNotice() {
  if (!callerLine_ || !remote_ || remote_->gone()) return;
  callerNotice_.show(*remote_, callerLine_->text, callerLine_->attribute);
}

std::optional<SessionClock::TimePoint> Session::serveTimer(std::optional<SessionClock::TimePoint> deadline) {
  SessionTimer* const timer = ports_.timer;
  if (timer == nullptr) return deadline;
  if (const auto due = timer->due(); due && *due <= clock_.now()) timer->serve(*this, clock_.now());
  const auto next = timer->due();
  if (!next) return deadline;
  return deadline ? std::min(*deadline, *next) : *next;
}

}  // namespace lorvex::bbshost
