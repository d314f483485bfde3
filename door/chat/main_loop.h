// The main chat loop and its key table.
#pragma once

namespace lorvex {

struct Door;

// Reads and carries out keys until QuitFlag is set.
void RunMainLoop(Door& door);
// Ctrl-E: Eliza on or off, with the window routing that goes with it; the
// sysop's window goes on on a fresh row.
void switchElizaMode(Door& door);

}  // namespace lorvex
