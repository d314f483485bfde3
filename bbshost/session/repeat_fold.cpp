/*
 * Turns notes into the lines to log: a topic's first text goes out whole, while repeats only raise
 * a count that countLine() words and resets.
 */
#include "bbshost/session/repeat_fold.h"

#include <algorithm>
#include <utility>

namespace lorvex::bbshost {

std::vector<std::string> RepeatFold::note(std::string_view topic, std::string_view text, TimePoint now) {
  std::vector<std::string> lines;
  for (Burst& burst : bursts_) {
    if (burst.repeats > 0 && now - burst.last > kWhile) lines.push_back(countLine(burst));
  }
  auto found = std::find_if(bursts_.begin(), bursts_.end(), [&](const Burst& burst) { return burst.topic == topic; });
  if (found == bursts_.end()) {
    found = bursts_.insert(bursts_.end(), Burst{std::string(topic), now, 0, {}});
  } else if (now - found->last <= kWhile) {
    // The window slides: notes at 0, 1.5 and 3 seconds are one burst, each measured from the one
    // before.
    found->last = now;
    found->lastText = text;
    // Reaching the cap zeroes the count but the burst goes on: with a cap of 3, the sixth repeat
    // writes another line.
    if (++found->repeats == cap_) lines.push_back(countLine(*found));
    return lines;
  }
  found->last = now;
  lines.emplace_back(text);
  return lines;
}

std::vector<std::string> RepeatFold::counts() {
  std::vector<std::string> lines;
  for (Burst& burst : bursts_) {
    if (burst.repeats > 0) lines.push_back(countLine(burst));
  }
  return lines;
}

// "caller's window changed 3334 more times; the last: caller's window: 132x43"
std::string RepeatFold::countLine(Burst& burst) {
  const std::size_t repeats = std::exchange(burst.repeats, 0);
  return burst.topic + " " + std::to_string(repeats) + (repeats == 1 ? " more time" : " more times") +
         "; the last: " + burst.lastText;
}

}  // namespace lorvex::bbshost
