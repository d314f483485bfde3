// The pause after a full-screen display.
#pragma once

namespace lorvex {

struct Door;

// Runs the EnterPEX, then drops every key typed during the pause.
void RunPausePex(Door& door);

}  // namespace lorvex
