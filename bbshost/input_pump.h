// Reads both sides at once and queues their keys in the order they came.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "bbshost/signal_source.h"
#include "bbshost/terminal_side.h"

namespace lorvex::bbshost {

enum class Origin { sysop, caller };

struct QueuedKey {
  Origin origin;
  int key;  // a character, or scan code x 256
};

// Why the session is ending, if it is.
enum class Ending { none, callerHungUp, signalled, sysopLeft };

class InputPump {
 public:
  using Clock = std::chrono::steady_clock;

  // remote and signals may be null (no caller; no signals watched).
  InputPump(TerminalSide& local, TerminalSide* remote, SignalSource* signals);

  // Reads what arrives until another key is queued, the session ends, or
  // the deadline passes (nullopt: no deadline).
  void pump(std::optional<Clock::time_point> deadline);
  std::optional<QueuedKey> take();
  bool empty() const { return queue_.empty(); }
  // Also a side found gone when it was written to ends the session.
  Ending ending() const;

 private:
  void readSide(TerminalSide& side, Origin origin, Clock::time_point now);
  void readSignal();
  void expire(Clock::time_point now);
  std::optional<Clock::time_point> nextDeadline(std::optional<Clock::time_point> deadline) const;
  void end(Ending why);

  TerminalSide& local_;
  TerminalSide* remote_;
  SignalSource* signals_;
  std::deque<QueuedKey> queue_;
  Ending ending_ = Ending::none;
};

}  // namespace lorvex::bbshost
