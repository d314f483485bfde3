#include "door/abbrev/abbreviations.h"

#include <algorithm>
#include <fstream>
#include <exception>
#include <new>

#include "door/abbrev/abbreviation_file.h"
#include "door/core/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
  if (door.chat.ElizaMode && door.windows.CurrentWindow == 1) {
    std::string& input = door.windows.ElizaInput;
    input.resize(input.size() - std::min(length, input.size()));
  }
  window.CursorColumn = static_cast<std::uint8_t>(window.CursorColumn - length);
  window.Word.clear();
}

void appendToElizaInput(Door& door, const std::string& text) {
  if (!door.chat.ElizaMode || door.windows.CurrentWindow != 1) return;
  std::string& input = door.windows.ElizaInput;
  input.append(text, 0, kElizaInputCapacity - std::min(kElizaInputCapacity, input.size()));
}

}  // namespace

bool sameAbbreviation(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

const Abbreviation* findAbbreviation(const AbbrevTable& table, std::string_view word) {
  const auto found = std::ranges::find_if(
      table.Pairs, [word](const Abbreviation& pair) { return sameAbbreviation(pair.Short, word); });
  return found == table.Pairs.end() ? nullptr : &*found;
}

void LoadAbbreviations(Door& door) {
  door.abbrevs = AbbrevTable{};
  std::ifstream file(abbreviationFilePath(door), std::ios::binary);
  if (!file) return;
  try {
    readAbbreviations(file, door.abbrevs);
  } catch (const std::bad_alloc&) {
    // The pairs read before memory ran out are kept; the chat goes on.
  } catch (const std::exception&) {
    // A file that opens but cannot be read (a directory, a disk error) is
    // taken as a missing one.
    door.abbrevs = AbbrevTable{};
  }
}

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
