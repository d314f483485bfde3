// The bytes of a transfer: the caller's connection on one side, the lrzsz
// program on the other, both ways at once without blocking, and the
// program's messages to the log.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "bbshost/transfer/caller_link.h"
#include "bbshost/transfer/lrzsz_log.h"
#include "bbshost/transfer/progress_sink.h"
#include "bbshost/transfer/zmodem_watch.h"

namespace lorvex::transfer {

// Eight CAN and eight backspaces: the ZMODEM cancel, and the backspaces
// take the CANs off a screen that is not in a transfer after all.
inline constexpr std::string_view kZmodemCancel = "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b";
// A peer counts as active while it takes this much output between two of
// its own bytes; lrzsz's own repeated headers are shorter.
inline constexpr std::size_t kBulkOutput = 1024;

// altered: the caller's ZMODEM headers show that the path between alters the bytes.
enum class RelayStop { programEnded, sysopCancel, idle, hangUp, altered };

class Relay {
 public:
  struct Ends {
    CallerLink& link;
    int programData;      // the program's standard input and output (ours, non-blocking)
    int programMessages;  // its standard error (ours, non-blocking)
  };

  Relay(Ends ends, std::chrono::milliseconds idleTimeout, ProgressSink& sink, LrzszLog& log);

  // Runs until the program ended and all it wrote reached the caller, or
  // something else stops the transfer.
  RelayStop run();
  // After any stop but a hang-up: sends what is still pending (then the
  // ZMODEM cancel when asked), and reads and drops the caller's last bytes,
  // so that they do not reach the door as keys.
  void finish(bool sendCancel);
  // The caller sent five CAN or more in a row, before the program did.
  bool callerCancelled() const { return callerCancelled_; }
  // A ZMODEM header came from the caller at all.
  bool callerAnswered() const { return watch_.heardFrom(); }
  // The ZSKIP headers the caller sent so far.
  int callerSkips() const { return watch_.skipsHeard(); }

 private:
  using Clock = std::chrono::steady_clock;

  bool pollOnce(int timeoutMs);
  bool readCaller();
  void readProgram();
  void readMessages();
  bool writeCaller();
  void writeProgram();
  void countCancels(const std::string& data);
  void countProgramCancels(const std::string& data);
  bool idle() const;
  int pollTimeout() const;

  Ends ends_;
  std::chrono::milliseconds idleTimeout_;
  ProgressSink& sink_;
  LrzszLog& log_;
  std::string toProgram_;
  std::string toCaller_;
  bool programOutputEnded_ = false;
  bool messagesEnded_ = false;
  bool callerGone_ = false;
  bool callerCancelled_ = false;
  bool programCancelled_ = false;
  std::size_t cancelRun_ = 0;
  std::size_t programCancelRun_ = 0;
  std::size_t bulkWritten_ = 0;
  ZmodemWatch watch_;
  Clock::time_point lastActivity_;
};

}  // namespace lorvex::transfer
