// door/eliza/: Eliza: LORVEX.EL<n>, the keyword file, and the responder that
// types like a person through the window engine. Her tables are held by
// door/state/. It uses door/windows/, door/screen/ and door/state/.
//
// Eliza: loading the keyword file, answering and typing.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

struct Door;

// Loads LORVEX.EL<ElizaFileNumber>; a missing file switches ElizaMode off.
void LoadElizaFile(Door& door);
// Answers the caller's line (as TypeEnter returned it), typing into window 0;
// may set QuitFlag.
void ElizaAnswer(Door& door, std::string line);
// Types a text into the current window with pauses, macros and typing errors.
void ElizaTypeText(Door& door, std::string_view text);

}  // namespace lorvex
