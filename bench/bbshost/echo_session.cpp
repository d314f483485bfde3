/*
 * Runs one server process with one telnet caller and times how soon each side's screen shows a
 * key. The constructor takes the port from the process's terminal before it can connect the
 * caller, and type() needs that caller, so it may be called only once ready() is true. What
 * drain() and type() read goes through the scanner of its side, which keeps its place in an escape
 * sequence from one key to the next.
 */
#include "bench/bbshost/echo_session.h"

#include <poll.h>

#include <algorithm>
#include <regex>

namespace lorvex::bbshost::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Far beyond any echo: a key not shown by then is counted as missed.
constexpr std::chrono::milliseconds kEchoPatience{1000};
constexpr std::chrono::seconds kStartPatience{20};

bool isLetter(char key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// Never below zero, since a negative timeout would make poll wait without end.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

}  // namespace

EchoSession::EchoSession(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& readyText)
    : process_(program, arguments) {
  int port = 0;
  if (!process_.started() || !waitForPort(port)) return;
  caller_ = std::make_unique<BenchCaller>(port);
  ready_ = caller_->connected() && (readyText.empty() || waitForBoth(readyText));
}

EchoSession::~EchoSession() {
  caller_.reset();
  process_.finish(std::chrono::seconds(2));
}

bool EchoSession::waitForPort(int& port) {
  const std::regex waiting("waiting for a caller on 127\\.0\\.0\\.1:([0-9]+)");
  const auto deadline = Clock::now() + kStartPatience;
  std::string said;
  std::smatch match;
  while (!std::regex_search(said, match, waiting)) {
    if (Clock::now() > deadline) return false;
    said += process_.readSome(100);
  }
  port = std::stoi(match[1].str());
  return true;
}

bool EchoSession::waitForBoth(const std::string& text) {
  const auto deadline = Clock::now() + kStartPatience;
  std::string callerSaw, sysopSaw;
  while (callerSaw.find(text) == std::string::npos || sysopSaw.find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    // Each side's output is collected separately, so the two screens may show the text at
    // different times.
    callerSaw += caller_->readSome(10);
    sysopSaw += process_.readSome(10);
  }
  drain();
  return true;
}

void EchoSession::drain() {
  for (bool more = true; more;) {
    const std::string fromCaller = caller_->readSome(0);
    const std::string fromSysop = process_.readSome(0);
    // The result is dropped; only the scanner's state counts. If a sequence begins in this output
    // and ends in a later read, its tail would otherwise be taken for printed text.
    callerScan_.feed(fromCaller, '\0');
    sysopScan_.feed(fromSysop, '\0');
    more = !fromCaller.empty() || !fromSysop.empty();
  }
}

Echo EchoSession::type(char key) {
  drain();
  Echo echo;
  const bool letter = isLetter(key);
  const auto start = Clock::now();
  const auto deadline = start + kEchoPatience;
  caller_->type(std::string(1, key));
  while ((!echo.caller || !echo.sysop) && Clock::now() < deadline && !ended()) {
    pollfd descriptors[2] = {{caller_->socket(), POLLIN, 0}, {process_.terminal(), POLLIN, 0}};
    if (::poll(descriptors, 2, millisecondsLeft(deadline)) <= 0) break;
    if (descriptors[0].revents != 0) {
      const std::string bytes = caller_->readSome(0);
      const bool shown = callerScan_.feed(bytes, key);
      // A space or Enter may show as no more than a cursor move, so for keys other than letters
      // any output counts.
      const bool seen = letter ? shown : !bytes.empty();
      // Only the first showing is timed: a later repaint of the same letter, while the other side
      // is still awaited, must not replace it.
      if (seen && !echo.caller) echo.caller = Clock::now() - start;
    }
    if (descriptors[1].revents != 0) {
      const std::string bytes = process_.readSome(0);
      const bool shown = sysopScan_.feed(bytes, key);
      const bool seen = letter ? shown : !bytes.empty();
      if (seen && !echo.sysop) echo.sysop = Clock::now() - start;
    }
  }
  return echo;
}

}  // namespace lorvex::bbshost::bench
