// Reads both sides at once and queues each side's keys in the order they
// came, the sysop's ahead of the caller's.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "bbshost/core/side.h"
#include "bbshost/session/idle_timer.h"
#include "bbshost/session/session_clock.h"
#include "bbshost/local/signal_source.h"
#include "bbshost/session/terminal_side.h"

namespace lorvex::bbshost {

// Why the session is ending, if it is.
enum class Ending { none, callerHungUp, callerIdle, signalled, sysopLeft, pageUnanswered };
// What the host's log says of it ("caller hung up"); empty for none.
const char* endingText(Ending ending);

// Whose terminal the host runs on, and so whose its SIGWINCH and SIGHUP are.
enum class TerminalOwner {
  sysop,   // the sysop's: a resize repaints the sysop's side, SIGHUP ends the host
  caller,  // the caller's (a door with the caller on standard input and output)
  nobody,  // a door on an inherited socket: SIGHUP is the BBS ending the call
};

struct PumpSettings {
  TerminalOwner terminal = TerminalOwner::sysop;
  // A caller who sends nothing this long has gone; zero: no limit.
  std::chrono::seconds idleLimit{0};
  // Called with true when the caller is to be warned, false when the caller
  // typed again after a warning.
  std::function<void(bool)> idleWarning;
};

// A caller may send far faster than the door takes keys (a paste, a flood,
// a door pausing for its effects): the caller's connection is not read while
// kCallerKeysHeld of its keys wait, so what is held for the caller stays
// bounded and the caller's sender waits instead. The sysop's keys are never
// held behind the caller's: ESC ends a chat whatever the caller has sent.
class InputPump {
 public:
  using TimePoint = SessionClock::TimePoint;

  // The caller's keys queued at most before its connection is left unread
  // (one read more may come on top).
  static constexpr std::size_t kCallerKeysHeld = 4096;

  // remote and signals may be null (no caller; no signals watched).
  InputPump(TerminalSide& local, TerminalSide* remote, SignalSource* signals, SessionClock& clock,
            PumpSettings settings);

  // Reads what arrives until another key is queued, the session ends, or
  // the deadline passes (nullopt: no deadline).
  void pump(std::optional<TimePoint> deadline);
  // The sysop's first key if there is one, else the caller's first.
  std::optional<SideKey> take();
  // The first of the sysop's keys; the caller's stay queued, in order.
  std::optional<SideKey> takeSysop();
  // The first of the caller's keys; the sysop's stay queued.
  std::optional<SideKey> takeCaller();
  bool empty() const { return sysopKeys_.empty() && callerKeys_.empty(); }
  // Also a side found gone when it was written to ends the session.
  Ending ending() const;
  // Reads the sysop's side and the signals without waiting, and hands over
  // the sysop's keys: while a transfer has the caller's connection.
  void pollSysop(std::vector<int>& keys);
  // What pollSysop reads: readable when it may have something.
  std::vector<int> sysopDescriptors() const;
  // The caller's connection was found gone elsewhere (by a transfer).
  void callerHungUp() { end(Ending::callerHungUp); }
  // The sysop was paged and did not come: the door ends as on a hang-up.
  void pageUnanswered() { end(Ending::pageUnanswered); }
  // The caller was busy without typing (a transfer, the sysop's shell): the
  // idle time starts again.
  void callerActive();
  const IdleTimer& idleTimer() const { return idle_; }
  SessionClock& clock() { return clock_; }

 private:
  class Watches;

  Watches watches(bool withRemote) const;
  void serve(const Watches& watched, TimePoint now, std::vector<int>* sysopKeys);
  void readSide(TerminalSide& terminal, Side origin, TimePoint now, std::vector<int>* sysopKeys);
  void queueCallerKeys(const std::vector<int>& keys);
  // Enough of the caller's keys wait: its connection is watched for a hang-up only.
  bool callerHeldBack() const { return callerKeys_.size() >= kCallerKeysHeld; }
  void readSignal(bool mayPaintCaller);
  void resized(bool mayPaintCaller);
  void expire(TimePoint now);
  void checkIdle(TimePoint now);
  std::optional<TimePoint> nextDeadline(std::optional<TimePoint> deadline) const;
  void end(Ending why);

  TerminalSide& local_;
  TerminalSide* remote_;
  SignalSource* signals_;
  SessionClock& clock_;
  PumpSettings settings_;
  IdleTimer idle_;
  std::deque<int> sysopKeys_;
  std::deque<int> callerKeys_;
  // Reused for every read, so that a key costs no allocation.
  std::vector<int> keysRead_;
  Ending ending_ = Ending::none;
};

}  // namespace lorvex::bbshost
