// Notes that come in bursts (a caller resizing its window, or flooding the
// host with window sizes) go into the host log once, and then as a count.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex::bbshost {

// A note is a repeat when it comes within kWhile of the last note of its
// topic. A repeat is only counted; the count goes into the log as one line
// once the burst is over and another note comes, at every cap repeats, and
// before any other line (see counts()). Topics fold apart, so notes of two
// topics taking turns fold as well as one topic alone.
class RepeatFold {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  static constexpr std::chrono::seconds kWhile{2};
  // About a line every ten seconds for a megabyte a second of window sizes.
  static constexpr std::size_t kCap = 1'000'000;

  explicit RepeatFold(std::size_t cap = kCap) : cap_(cap) {}

  // The lines to write for a note of the topic (one of a few fixed names):
  // the counts of bursts that are over, then its own text unless it is a
  // repeat.
  std::vector<std::string> note(std::string_view topic, std::string_view text, TimePoint now);
  // The counts not yet written, each burst's count once.
  std::vector<std::string> counts();

 private:
  struct Burst {
    std::string topic;
    TimePoint last;
    std::size_t repeats = 0;
    std::string lastText;
  };

  static std::string countLine(Burst& burst);

  std::size_t cap_;
  // One for each topic seen, in the order they first came.
  std::vector<Burst> bursts_;
};

}  // namespace lorvex::bbshost
