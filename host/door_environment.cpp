/*
 * Fills the door's time and random functions from the C library and steady_clock. Seeding and
 * drawing share the process-wide state of srand() and rand(), whichever copy of the environment is
 * used.
 */
#include "host/door_environment.h"

#include <chrono>
#include <cstdlib>

namespace lorvex {

DoorEnvironment DoorEnvironment::system() {
  DoorEnvironment environment;
  environment.now = [] { return std::time(nullptr); };
  environment.steadySeconds = [] {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
  };
  environment.localTime = [](std::time_t moment) {
    // localtime_r() fills this local struct, not a shared static one.
    std::tm broken{};
    localtime_r(&moment, &broken);
    return broken;
  };
  environment.seedRandom = [](unsigned seed) { std::srand(seed); };
  environment.nextRandom = [] { return std::rand(); };  // NOLINT: the door's shared generator
  return environment;
}

}  // namespace lorvex
