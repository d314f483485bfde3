// door/windows/: the two chat windows and typing into them: the window text
// engine with the expansion of abbreviations as words end, the colour modes
// and the alternate character set, and the whole chat screen the windows are
// drawn on. It uses door/screen/ and door/state/, nothing above them.
//
// The window text engine: two chat windows and how typed characters land in them.
#pragma once

#include <cstdint>
#include <string>

#include "chatter/chatter_def.h"
#include "door/state/window_state.h"

namespace lorvex {

struct Door;

// The current window's record.
ChatWindow& currentWindow(Door& door);
// The rectangle the engine works in for window 0 or 1: the chatter's, held
// to what its buffers can take (rows 1 to 25, Top <= Bottom, Left 1 to 80,
// Left <= Right and at most 79 columns per row), so that a bad chatter file
// can never make it index past a row or loop. Drawing past the screen is the
// host's to clip.
ChatterRect windowRect(const Door& door, int window);
ChatterRect currentRect(const Door& door);
// Rows kept at the top by a scroll of a window Bottom - Top = height, from the
// KeepLines setting: at least one row is always freed.
std::uint8_t keepRowsFor(int height, int keepLines);

// Both windows empty with their cursors at the top-left corner; ElizaInput " ".
void ResetWindows(Door& door);
// Places one printable character (33 to 255), breaking the row first when full.
void TypeChar(Door& door, std::uint8_t ch);
// Ends the word (expanding an abbreviation) and places a space in RestColor.
void TypeSpace(Door& door);
// Ends the word (expanding an abbreviation) and the row; refreshes the clock.
// In the caller's window, returns the line ElizaInput collected, closed by a
// blank, and starts it anew: while Eliza listens, that is the caller's line
// for her to answer. In the sysop's window it returns nothing.
std::string TypeEnter(Door& door);
// True while typing goes into the caller's window, whose line ElizaInput
// collects whether or not Eliza listens: switched on in mid-line, she hears
// the whole line.
bool collectsCallerLine(const Door& door);
// True while Eliza hears what is typed: in Eliza mode, in the caller's window.
bool elizaListens(const Door& door);
// Ends window's unfinished row as a full row ends: it is logged under the
// window's speaker and the cursor goes to the start of the next row; the word
// typed so far ends as it stands. A window whose row is empty stays as it is.
void finishRow(Door& door, std::uint8_t window);
// Removes the last character, or moves to the end of the row above.
void TypeBackspace(Door& door);
// Ctrl-W: blanks the current window as far as its rows held text; in the
// caller's window the line collected for Eliza starts anew.
void ClearWindow(Door& door);
// Ctrl-S: swaps the windows the two keyboards type into.
void SwitchWindows(Door& door);
// Prints a kept text at the host cursor, coloured and mapped character by character.
void PrintColored(Door& door, const std::string& text);
// Moves the last KeepRows rows of the current window to its top.
void ScrollWindow(Door& door);
// Logs the row the cursor leaves and moves to the start of the next one.
void NextRow(Door& door);
// Logs the row under each window's cursor, the current window's first, where
// it holds text: before the windows are reset or the chat ends.
void LogUnfinishedRows(Door& door);
// HostGotoXY to the current window's cursor ("cursor back").
void cursorBack(Door& door);

}  // namespace lorvex
