// Time and random numbers as the door sees them: time() and rand() in a real
// chat, a virtual clock and a seeded source under test.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace lorvex {

struct DoorEnvironment {
  std::function<std::time_t()> now;
  // Seconds on a clock that setting the time does not move (the sysop's
  // date command, NTP stepping it): what lengths of time are measured by.
  std::function<std::int64_t()> steadySeconds;
  // The broken-down local time of a moment.
  std::function<std::tm(std::time_t)> localTime;
  std::function<void(unsigned seed)> seedRandom;
  // The next pseudo-random number, 0 to RAND_MAX, as rand() gives it.
  std::function<int()> nextRandom;

  // time(), steady_clock, localtime_r(), srand() and rand().
  static DoorEnvironment system();
};

}  // namespace lorvex
