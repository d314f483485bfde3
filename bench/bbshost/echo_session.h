// One host under the latency bench: a server process with the sysop on its
// pseudo-terminal and a caller connected to it over telnet, both of whose
// screens are read for the echo of each key the caller types.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bbshost/bench_caller.h"
#include "bench/bbshost/glyph_scan.h"
#include "bench/bbshost/pty_child.h"

namespace lorvex::bbshost::bench {

// How long after the key each side showed it; nothing when it did not in time.
struct Echo {
  std::optional<std::chrono::duration<double, std::micro>> caller;
  std::optional<std::chrono::duration<double, std::micro>> sysop;
};

class EchoSession {
 public:
  // Starts the program, finds the port in the "waiting for a caller on
  // 127.0.0.1:PORT" it shows the sysop, connects the caller and waits until
  // both screens show readyText (at once when it is empty).
  EchoSession(const std::string& program, const std::vector<std::string>& arguments, const std::string& readyText);
  // The caller hangs up; the program is given a moment to end, then killed.
  ~EchoSession();
  EchoSession(const EchoSession&) = delete;
  EchoSession& operator=(const EchoSession&) = delete;

  bool ready() const { return ready_; }
  // The server hung up on the caller or closed its terminal: nothing more
  // is typed to it, and its figures mean nothing.
  bool ended() const { return process_.ended() || (caller_ && caller_->hungUp()); }
  pid_t pid() const { return process_.pid(); }
  // Types one key as the caller and waits for both screens: for a letter
  // until each shows that letter, for any other key until each shows
  // anything. Output still under way from before is read first.
  Echo type(char key);

 private:
  bool waitForPort(int& port);
  bool waitForBoth(const std::string& text);
  void drain();

  PtyChild process_;
  std::unique_ptr<BenchCaller> caller_;
  GlyphScan callerScan_;
  GlyphScan sysopScan_;
  bool ready_ = false;
};

}  // namespace lorvex::bbshost::bench
