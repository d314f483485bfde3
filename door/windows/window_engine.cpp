#include "door/windows/window_engine.h"

#include <algorithm>
#include <utility>

#include "ansi/cp437.h"
#include "door/screen/chat_screen_parts.h"
#include "door/screen/screen_output.h"
#include "door/screen/status_line.h"
#include "door/state/chat_log.h"
#include "door/state/door.h"
#include "door/windows/abbreviation_expansion.h"
#include "door/windows/color_modes.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr std::uint8_t kLastFadeStep = 3;
// Column Right is a column of its own that only ever takes a space, so a row
// of 79 characters and that space fill a row copy of 80.
constexpr int kMostRowColumns = static_cast<int>(kRowCapacity) - 1;

int rowWidth(const ChatterRect& rect) { return rect.Right - rect.Left; }

std::uint8_t clampedByte(int value, int lowest, int highest) {
  return static_cast<std::uint8_t>(std::clamp(value, lowest, std::max(lowest, highest)));
}

// The row copy of a screen row, held inside the table whatever the row.
std::string& rowAt(ChatWindow& window, int row) {
  return window.RowText[static_cast<std::size_t>(std::clamp(row, 1, kScreenRows))];
}

std::string& cursorRowText(ChatWindow& window) { return rowAt(window, window.CursorRow); }

// Texts kept by the engine stop at their capacity; the screen still shows more.
void appendCapped(std::string& text, char ch, std::size_t capacity) {
  if (text.size() < capacity) text.push_back(ch);
}

void collectForEliza(Door& door, char ch) { appendCapped(door.windows.ElizaInput, ch, kElizaInputCapacity); }

void eraseBack(Door& door, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) door.host.HostPrintText("\b \b");
}

void sendSpaces(Door& door, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) door.host.HostPutChar(' ');
}

// The typed character in its colour and as its output glyph.
void putTyped(Door& door, std::uint8_t ch) {
  SetCharColor(door, ch);
  door.host.HostPutChar(glyphToSend(door.chat.OutputCharMap[ch]));
}

void raiseFadeStep(ChatWindow& window) {
  if (window.FadeStep < kLastFadeStep) ++window.FadeStep;
}

void endWord(ChatWindow& window) {
  window.FadeStep = 0;
  window.Word.clear();
}

void logRowIfText(Door& door, int row) {
  const std::string& text = rowAt(currentWindow(door), row);
  if (!text.empty()) LogLine(door, text);
}

// Moves the half-typed word from the end of a full row to the start of the
// next one: off the screen, off the row copy (so the log loses it too) and
// drawn again where typing goes on.
void carryWord(Door& door) {
  ChatWindow& window = currentWindow(door);
  door.useLowerColor();
  std::string& row = cursorRowText(window);
  const std::size_t cut = std::min(window.Word.size(), row.size());
  eraseBack(door, cut);
  row.resize(row.size() - cut);
  NextRow(door);
  window.FadeStep = 0;
  door.windows.Retyping = true;
  for (const char wc : window.Word) {
    putTyped(door, static_cast<std::uint8_t>(wc));
    if (door.chat.ColorMode == static_cast<std::uint8_t>(ColorModeKind::kFade)) raiseFadeStep(window);
  }
  cursorRowText(window) = window.Word;
  window.CursorColumn = static_cast<std::uint8_t>(currentRect(door).Left + window.Word.size());
  door.windows.Retyping = false;
}

// A word as long as a row or longer is not carried: it goes on on the next row.
void breakFullRow(Door& door) {
  if (rowWidth(currentRect(door)) > static_cast<int>(currentWindow(door).Word.size())) {
    carryWord(door);
  } else {
    NextRow(door);
  }
}

// The chat's minute figure on the sysop's status line, then the clock.
void refreshClock(Door& door) {
  if (door.chat.StatLineNumber == 1) refreshStatusMinutes(door);
  DrawClock(door);
  door.windows.CurrentAttribute = door.chatter.ColonColor;
}

// Moves the cursor one row down, scrolling when it leaves the window.
void advanceRow(Door& door) {
  ChatWindow& window = currentWindow(door);
  window.CursorRow = static_cast<std::uint8_t>(window.CursorRow + 1);
  if (window.CursorRow > currentRect(door).Bottom) ScrollWindow(door);
}

void blankRow(Door& door, ChatWindow& window, int left, int row) {
  door.host.HostGotoXY(left, row);
  sendSpaces(door, rowAt(window, row).size());
  rowAt(window, row).clear();
}

// Row top + i of a scroll takes the text of row source and is drawn again.
void moveRowUp(Door& door, ChatWindow& window, int left, int row, int source) {
  const std::size_t previousLength = rowAt(window, row).size();
  door.host.HostGotoXY(left, row);
  rowAt(window, row) = rowAt(window, source);
  PrintColored(door, rowAt(window, row));
  const std::size_t copied = rowAt(window, row).size();
  if (previousLength > copied) sendSpaces(door, previousLength - copied);
}

void eraseLastCharacter(Door& door, ChatWindow& window) {
  door.useLowerColor();
  door.host.HostPrintText("\b \b");
  window.CursorColumn = static_cast<std::uint8_t>(window.CursorColumn - 1);
  if (!window.Word.empty()) window.Word.pop_back();
  std::string& row = cursorRowText(window);
  if (!row.empty()) row.pop_back();
}

// At a left edge nothing is erased: the cursor goes to the end of the text
// of the row above, or stays at the top-left corner.
void backUpToRowAbove(Door& door, ChatWindow& window) {
  if (window.CursorRow > currentRect(door).Top) {
    window.CursorRow = static_cast<std::uint8_t>(window.CursorRow - 1);
    window.CursorColumn = static_cast<std::uint8_t>(currentRect(door).Left + cursorRowText(window).size());
  }
  cursorBack(door);
}

void resetWindow(Door& door, int index) {
  ChatWindow& window = door.windows.Windows[static_cast<std::size_t>(index)];
  const ChatterRect rect = windowRect(door, index);
  window.CursorColumn = rect.Left;
  window.CursorRow = rect.Top;
  window.Word.clear();
  window.FadeStep = 0;
  for (std::string& row : window.RowText) row.clear();
  window.KeepRows = keepRowsFor(rect.Bottom - rect.Top, door.config.KeepLines);
}

}  // namespace

ChatWindow& currentWindow(Door& door) { return door.windows.Windows[door.windows.CurrentWindow & 1u]; }

bool collectsCallerLine(const Door& door) { return door.windows.CurrentWindow == 1; }

bool elizaListens(const Door& door) { return door.chat.ElizaMode && collectsCallerLine(door); }

ChatterRect windowRect(const Door& door, int window) {
  const ChatterRect& file = door.chatter.Window[static_cast<std::size_t>(window & 1)];
  ChatterRect rect;
  rect.Top = clampedByte(file.Top, 1, kScreenRows);
  rect.Bottom = clampedByte(file.Bottom, rect.Top, kScreenRows);
  rect.Left = clampedByte(file.Left, 1, kScreenColumns);
  rect.Right = clampedByte(file.Right, rect.Left, rect.Left + kMostRowColumns);
  return rect;
}

ChatterRect currentRect(const Door& door) { return windowRect(door, door.windows.CurrentWindow & 1); }

std::uint8_t keepRowsFor(int height, int keepLines) {
  if (height <= 0) return 0;
  if (keepLines >= 0) return static_cast<std::uint8_t>(height < keepLines ? height : keepLines);
  const int freed = -keepLines;
  return static_cast<std::uint8_t>(height < freed ? height : height - freed + 1);
}

void ResetWindows(Door& door) {
  resetWindow(door, 0);
  resetWindow(door, 1);
  door.windows.ElizaInput = " ";
}

// Each window's row under its cursor, under that window's speaker: rows not
// yet ended with Enter are still part of the conversation.
void LogUnfinishedRows(Door& door) {
  const std::uint8_t current = door.windows.CurrentWindow;
  for (const std::uint8_t window : {current, static_cast<std::uint8_t>(current ^ 1u)}) {
    door.windows.CurrentWindow = window;
    logRowIfText(door, currentWindow(door).CursorRow);
  }
  door.windows.CurrentWindow = current;
}

void NextRow(Door& door) {
  ChatWindow& window = currentWindow(door);
  logRowIfText(door, window.CursorRow);
  advanceRow(door);
  window.CursorColumn = currentRect(door).Left;
  cursorBack(door);
}

void finishRow(Door& door, std::uint8_t window) {
  const std::uint8_t current = std::exchange(door.windows.CurrentWindow, window);
  ChatWindow& finished = currentWindow(door);
  if (!cursorRowText(finished).empty()) NextRow(door);
  endWord(finished);
  door.windows.CurrentWindow = current;
}

void TypeChar(Door& door, std::uint8_t ch) {
  ChatWindow& window = currentWindow(door);
  if (window.CursorColumn >= currentRect(door).Right) breakFullRow(door);
  putTyped(door, ch);
  raiseFadeStep(window);
  appendCapped(window.Word, static_cast<char>(ch), kWordCapacity);
  appendCapped(cursorRowText(window), static_cast<char>(ch), kRowCapacity);
  if (collectsCallerLine(door)) collectForEliza(door, static_cast<char>(ch));
  window.CursorColumn = static_cast<std::uint8_t>(window.CursorColumn + 1);
}

void TypeSpace(Door& door) {
  ChatWindow& window = currentWindow(door);
  if (!window.Word.empty()) ExpandAbbreviation(door);
  // A typed space is always RestColor and never mapped, in every mode.
  if (door.windows.CurrentAttribute != door.chatter.RestColor) door.useAttribute(door.chatter.RestColor);
  door.host.HostPutChar(' ');
  endWord(window);
  appendCapped(cursorRowText(window), ' ', kRowCapacity);
  if (collectsCallerLine(door)) collectForEliza(door, ' ');
  window.CursorColumn = static_cast<std::uint8_t>(window.CursorColumn + 1);
  if (window.CursorColumn >= currentRect(door).Right) NextRow(door);
}

std::string TypeEnter(Door& door) {
  ChatWindow& window = currentWindow(door);
  if (!window.Word.empty()) ExpandAbbreviation(door);
  if (door.chatter.ClockColumn > 0) refreshClock(door);
  logRowIfText(door, window.CursorRow);
  advanceRow(door);
  endWord(window);
  cursorRowText(window).clear();
  window.CursorColumn = currentRect(door).Left;
  cursorBack(door);
  if (!collectsCallerLine(door)) return {};
  collectForEliza(door, ' ');
  return std::exchange(door.windows.ElizaInput, " ");
}

void TypeBackspace(Door& door) {
  ChatWindow& window = currentWindow(door);
  if (window.CursorColumn > currentRect(door).Left) {
    eraseLastCharacter(door, window);
  } else {
    backUpToRowAbove(door, window);
  }
  if (collectsCallerLine(door) && !door.windows.ElizaInput.empty()) door.windows.ElizaInput.pop_back();
  window.FadeStep = static_cast<std::uint8_t>(std::min<std::size_t>(window.Word.size(), kLastFadeStep));
}

void ClearWindow(Door& door) {
  LogLine(door, "≡ Clearing window ≡"_cp437);
  door.useLowerColor();
  ChatWindow& window = currentWindow(door);
  const ChatterRect rect = currentRect(door);
  for (int row = rect.Top; row <= rect.Bottom; ++row) blankRow(door, window, rect.Left, row);
  window.Word.clear();
  window.CursorColumn = rect.Left;
  window.CursorRow = rect.Top;
  if (collectsCallerLine(door)) door.windows.ElizaInput = " ";
}

void SwitchWindows(Door& door) {
  LogLine(door, "≡ Switching windows ≡"_cp437);
  WindowEngine& windows = door.windows;
  const bool normal = windows.LocalKeysWindow == 0;
  windows.LocalKeysWindow = normal ? 1 : 0;
  windows.RemoteKeysWindow = normal ? 0 : 1;
  windows.CurrentWindow = windows.LocalKeysWindow;
}

// The last KeepRows rows go to the top, drawn again in the current colour
// mode; the rest is blanked and typing goes on below the kept rows.
void ScrollWindow(Door& door) {
  ChatWindow& window = currentWindow(door);
  const ChatterRect rect = currentRect(door);
  const int kept = std::min<int>(window.KeepRows, rect.Bottom - rect.Top);
  door.windows.Retyping = true;
  door.useLowerColor();
  for (int i = 0; i < kept; ++i) moveRowUp(door, window, rect.Left, rect.Top + i, rect.Bottom - kept + 1 + i);
  for (int row = rect.Top + kept; row <= rect.Bottom; ++row) blankRow(door, window, rect.Left, row);
  window.CursorColumn = rect.Left;
  window.CursorRow = static_cast<std::uint8_t>(rect.Top + kept);
  door.windows.Retyping = false;
}

void PrintColored(Door& door, const std::string& text) {
  ChatWindow& window = currentWindow(door);
  window.FadeStep = 0;
  for (const char c : text) {
    putTyped(door, static_cast<std::uint8_t>(c));
    if (c == ' ') {
      window.FadeStep = 0;
    } else {
      raiseFadeStep(window);
    }
  }
}

void cursorBack(Door& door) {
  const ChatWindow& window = currentWindow(door);
  door.host.HostGotoXY(window.CursorColumn, window.CursorRow);
}

}  // namespace lorvex
