// The door's entry: start-up, the chat, shut-down.
#pragma once

#include <string>
#include <vector>

namespace lorvex {

class Host;
struct Door;
struct DoorEnvironment;

// Start-up up to the drawn chat screen with the hook installed; false when
// the door must return to the host at once.
bool StartUpDoor(Door& door, const std::vector<std::string>& arguments);
// Shut-down after the main loop, up to the closing banner.
void ShutDownDoor(Door& door);

// Runs one chat inside the host and returns to it.
int LorvexMain(Host& host, DoorEnvironment& environment, const std::vector<std::string>& arguments);

}  // namespace lorvex
