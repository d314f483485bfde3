// Something with a time of its own that the session's waits serve: the page
// of a sysop who is away. The host has no threads, so its time comes while
// the door waits for a key or pauses.
#pragma once

#include <optional>

#include "bbshost/session/session_clock.h"

namespace lorvex::bbshost {

class Session;

class SessionTimer {
 public:
  virtual ~SessionTimer() = default;
  // When it is to be served next; nullopt: not any more.
  virtual std::optional<SessionClock::TimePoint> due() const = 0;
  // Its time has come: it may show the caller a notice, or end the session.
  virtual void serve(Session& session, SessionClock::TimePoint now) = 0;
};

}  // namespace lorvex::bbshost
