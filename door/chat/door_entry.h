// door/chat/: the top of the door, the flow of a chat: the entry, start-up
// and shut-down, the main loop and its key table, the choice of chatter, the
// help screen, the Xtra menu, the sysop's key hook and the one-line input
// field. It may use every folder of the door below it.
//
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
