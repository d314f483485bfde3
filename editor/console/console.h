// The DOS console stand-in: one 80x25 cell buffer, written two ways.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "ansi/cell_grid.h"
#include "editor/console/cursor_shape.h"
#include "editor/console/key_source.h"
#include "editor/console/screen_sink.h"

namespace lorvex::editor {

// Thrown by readKey when no key can come any more; the editor unwinds to its end.
class InputClosed : public std::runtime_error {
 public:
  InputClosed() : std::runtime_error("the terminal closed") {}
};

// Direct cell writes go straight into the buffer and leave the cursor and the
// current attribute alone; the console stream writes at its cursor in its
// current attribute, wrapping at column 80 and scrolling past row 25. The
// cursor is the hardware cursor: the ANSI driver of the screen files moves it too.
class Console {
 public:
  Console(KeySource& keys, ScreenSink& sink);

  ansi::CellGrid& grid() { return grid_; }
  const ansi::CellGrid& grid() const { return grid_; }

  // Stores a cell by its number on the screen (0 is (1, 1), row after row);
  // cells beyond the screen are dropped.
  void writeCell(int index, std::uint8_t glyph, std::uint8_t attribute);
  // Copies every cell of the picture onto the screen; cursor and attribute stay.
  void copyCells(const ansi::CellGrid& picture);

  std::uint8_t attribute() const { return grid_.attribute(); }
  void setAttribute(std::uint8_t attribute) { grid_.setAttribute(attribute); }
  void moveTo(int column, int row) { grid_.moveTo(column, row); }
  int column() const { return grid_.cursorColumn(); }
  int row() const { return grid_.cursorRow(); }
  // Writes the bytes as glyphs at the cursor; controls are shown, never obeyed.
  void write(std::string_view text);
  void write(std::uint8_t glyph) { grid_.put(glyph); }
  // As write(), but the last cell of the screen never scrolls it: a glyph
  // written there stays there with the cursor, and the next one replaces it.
  void writeWithoutScrolling(std::string_view text);
  void writeWithoutScrolling(std::uint8_t glyph);
  // Ends the line: carriage return and line feed, scrolling at row 25.
  void newLine();
  void clearToEndOfLine() { grid_.clearToEndOfLine(); }
  void clearScreen() { grid_.clear(); }

  std::uint16_t cursorShape() const { return cursorShape_; }
  void setCursorShape(std::uint16_t shape) { cursorShape_ = shape; }

  bool keyWaiting() { return keys_.keyWaiting(); }
  // Shows the screen unless more keys are already waiting, then reads one key.
  // Throws InputClosed when the key source has ended.
  std::uint8_t readKey();
  // Shows the screen as it stands.
  void show() { sink_.show(grid_, cursorShape_); }

 private:
  KeySource& keys_;
  ScreenSink& sink_;
  ansi::CellGrid grid_;
  std::uint16_t cursorShape_ = kCursorNormal;
};

}  // namespace lorvex::editor
