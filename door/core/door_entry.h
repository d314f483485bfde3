// The door's entry: start-up, the chat, shut-down.
#pragma once

#include <string>
#include <vector>

namespace lorvex {

class Host;
struct DoorEnvironment;

// Runs one chat inside the host and returns to it.
int LorvexMain(Host& host, DoorEnvironment& environment, const std::vector<std::string>& arguments);

}  // namespace lorvex
