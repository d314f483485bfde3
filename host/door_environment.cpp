#include "host/door_environment.h"

#include <cstdlib>

namespace lorvex {

DoorEnvironment DoorEnvironment::system() {
  DoorEnvironment environment;
  environment.now = [] { return std::time(nullptr); };
  environment.localTime = [](std::time_t moment) {
    std::tm broken{};
    localtime_r(&moment, &broken);
    return broken;
  };
  environment.seedRandom = [](unsigned seed) { std::srand(seed); };
  environment.nextRandom = [] { return std::rand(); };  // NOLINT: the door's shared generator
  return environment;
}

}  // namespace lorvex
