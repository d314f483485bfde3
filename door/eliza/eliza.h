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

// Loads LORVEX.EL<ElizaFileNumber>; a missing file, or one that gives Eliza
// nothing to answer with, switches ElizaMode off (with a host log line in an
// Eliza chat).
void LoadElizaFile(Door& door);
// Whether the loaded tables give Eliza something to answer with: a keyword or
// a default reply.
bool elizaCanAnswer(const Door& door);
// Why Eliza cannot answer, naming the keyword file as fileName: "... is
// missing", "... cannot be read" or "... holds no keywords".
std::string elizaProblem(const Door& door, const std::string& fileName);
// Tells the sysop on the status row why Eliza stays off.
void showElizaUnavailable(Door& door);
// Answers the caller's line (as TypeEnter returned it), typing into window 0;
// may set QuitFlag. A reply is chosen among those whose macros all have a
// text; "~r" types what the caller said after the keyword, reflected.
void ElizaAnswer(Door& door, std::string line);
// Types a text into the current window with pauses, macros and typing errors.
void ElizaTypeText(Door& door, std::string_view text);
// Types one of the greetings at random, preferring those whose macros all
// have a text; nothing when there are none.
void typeGreeting(Door& door);

}  // namespace lorvex
