/*
 * Carries out the console's writes on its one cell grid and reads keys for the editor. Drawing
 * changes the grid alone; the screen sink sees it when show() runs, which readKey does before it
 * waits.
 */
#include "editor/console/console.h"

namespace lorvex::editor {

Console::Console(KeySource& keys, ScreenSink& sink) : keys_(keys), sink_(sink) {}

void Console::writeCell(int index, std::uint8_t glyph, std::uint8_t attribute) {
  if (index < 0 || index >= ansi::kColumns * ansi::kRows) return;
  // The grid counts from 1: index 81 is column 2 of row 2.
  grid_.at(index % ansi::kColumns + 1, index / ansi::kColumns + 1) = ansi::Cell{glyph, attribute};
}

void Console::copyCells(const ansi::CellGrid& picture) {
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) grid_.at(column, row) = picture.at(column, row);
  }
}

void Console::write(std::string_view text) {
  for (const char c : text) grid_.put(static_cast<std::uint8_t>(c));
}

void Console::writeWithoutScrolling(std::string_view text) {
  for (const char c : text) writeWithoutScrolling(static_cast<std::uint8_t>(c));
}

void Console::writeWithoutScrolling(std::uint8_t glyph) {
  if (grid_.cursorColumn() == ansi::kColumns && grid_.cursorRow() == ansi::kRows) {
    // Stores the cell directly, since put() would move the cursor on and scroll the screen.
    grid_.at(ansi::kColumns, ansi::kRows) = ansi::Cell{glyph, grid_.attribute()};
  } else {
    grid_.put(glyph);
  }
}

void Console::newLine() {
  grid_.carriageReturn();
  grid_.lineFeed();
}

std::uint8_t Console::readKey() {
  // Keys already waiting are worked off without drawing the states in between.
  if (!keys_.keyWaiting()) show();
  const auto key = keys_.nextKey();
  if (!key) throw InputClosed();
  return *key;
}

}  // namespace lorvex::editor
