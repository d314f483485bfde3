#include "door/windows/abbreviation_expansion.h"

#include <algorithm>

#include "door/state/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

// The row copy under the cursor, inside the table whatever the chatter says.
std::string& cursorRowText(ChatWindow& window) {
  return window.RowText[std::clamp<std::size_t>(window.CursorRow, 1, kScreenRows)];
}

// Takes the typed abbreviation off the screen, the row and Eliza's line.
void eraseWord(Door& door, ChatWindow& window) {
  const auto length = window.Word.size();
  door.useLowerColor();
  for (std::size_t i = 0; i < length; ++i) door.host.HostPrintText("\b \b");
  std::string& row = cursorRowText(window);
  row.resize(row.size() - length);
  if (collectsCallerLine(door)) {
    std::string& input = door.windows.ElizaInput;
    input.resize(input.size() - std::min(length, input.size()));
  }
  window.CursorColumn = static_cast<std::uint8_t>(window.CursorColumn - length);
  window.Word.clear();
}

void appendToElizaInput(Door& door, const std::string& text) {
  if (!collectsCallerLine(door)) return;
  std::string& input = door.windows.ElizaInput;
  input.append(text, 0, kElizaInputCapacity - std::min(kElizaInputCapacity, input.size()));
}

}  // namespace

bool ExpandAbbreviation(Door& door) {
  ChatWindow& window = currentWindow(door);
  const Abbreviation* pair = findAbbreviation(door.abbrevs, window.Word);
  if (pair == nullptr) return false;
  const ChatterRect& rect = currentRect(door);
  const std::string expansion = pair->Expansion;
  const int length = static_cast<int>(expansion.size());
  if (rect.Right - rect.Left <= length) return false;
  // A word that broke across rows is not all on this row: it cannot be
  // erased from here, so it stays as typed.
  if (cursorRowText(window).size() < window.Word.size()) return false;

  eraseWord(door, window);
  if (window.CursorColumn + length > rect.Right) NextRow(door);
  cursorBack(door);
  const bool retyping = door.windows.Retyping;
  door.windows.Retyping = true;
  PrintColored(door, expansion);
  door.windows.Retyping = retyping;
  std::string& row = cursorRowText(window);
  row.append(expansion, 0, kRowCapacity - std::min(kRowCapacity, row.size()));
  appendToElizaInput(door, expansion);
  window.CursorColumn = static_cast<std::uint8_t>(window.CursorColumn + length);
  return true;
}

}  // namespace lorvex
