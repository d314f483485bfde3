// The window text engine: two chat windows and how typed characters land in them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "door/screen/chatter_def.h"

namespace lorvex {

struct Door;

inline constexpr std::size_t kWordCapacity = 80;
inline constexpr std::size_t kRowCapacity = 80;
inline constexpr std::size_t kElizaInputCapacity = 300;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One chat window. Rows are kept by screen row (1 to 25; index 0 unused).
struct ChatWindow {
  std::uint8_t CursorColumn = 1;
  std::uint8_t CursorRow = 1;
  std::string Word;  // at most kWordCapacity characters; WordLength is Word.size()
  std::uint8_t FadeStep = 0;
  std::uint8_t KeepRows = 0;
  std::array<std::string, kScreenRows + 1> RowText;  // RowLength is RowText[row].size()
};

// Engine-wide state; the rectangles come from the current ChatterDef.
struct WindowEngine {
  std::array<ChatWindow, 2> Windows{};
  std::uint8_t CurrentWindow = 0;
  std::uint8_t LocalKeysWindow = 0;
  std::uint8_t RemoteKeysWindow = 1;
  std::uint8_t CurrentAttribute = 0x07;
  bool Retyping = false;
  std::string ElizaInput = " ";  // at most kElizaInputCapacity characters
};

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
// Ends the word and the row; refreshes the clock; lets Eliza answer the caller.
void TypeEnter(Door& door);
// Removes the last character, or moves to the end of the row above.
void TypeBackspace(Door& door);
// Ctrl-W: blanks the current window as far as its rows held text.
void ClearWindow(Door& door);
// Ctrl-S: swaps the windows the two keyboards type into.
void SwitchWindows(Door& door);
// Prints a kept text at the host cursor, coloured and mapped character by character.
void PrintColored(Door& door, const std::string& text);
// Moves the last KeepRows rows of the current window to its top.
void ScrollWindow(Door& door);
// Logs the row the cursor leaves and moves to the start of the next one.
void NextRow(Door& door);
// HostGotoXY to the current window's cursor ("cursor back").
void cursorBack(Door& door);

}  // namespace lorvex
