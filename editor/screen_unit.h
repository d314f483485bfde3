// The editor's screen primitives over the console: cells, cursor, keys, fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/console/console.h"

namespace lorvex::editor {

// The glyph that marks the empty cells of an InputField: '∙'.
inline constexpr std::uint8_t kFieldFiller = 0xF9;

// Direct writes (WriteAt, FillBox, InputField's cells) go into the screen's
// cells without moving the cursor or using the current attribute; the rest
// goes through the console stream.
class ScreenUnit {
 public:
  ScreenUnit(Console& console, std::uint8_t fieldFiller) : console_(console), fieldFiller_(fieldFiller) {}

  Console& console() { return console_; }
  // FieldFiller: the glyph of an InputField's empty cells.
  std::uint8_t fieldFiller() const { return fieldFiller_; }

  // The text into consecutive cells from (column, row); past column 80 it
  // goes on at the start of the next row. Nothing is written off the screen.
  void WriteAt(int column, int row, std::uint8_t attribute, std::string_view text);
  // The box from (x1, y1) to (x2, y2), corners included, filled with c.
  void FillBox(int x1, int y1, int x2, int y2, char c, std::uint8_t attribute);
  void SetCursorShape(std::uint16_t shape) { console_.setCursorShape(shape); }
  void PlaceCursor(int column, int row) { console_.moveTo(column, row); }
  // One key, no echo; an extended key comes as 0 and then its scan code.
  std::uint8_t ReadRawKey() { return console_.readKey(); }

  // A prompt and a field of maxLength cells after it; typing starts over the
  // default. Only allowed characters, Backspace and Enter are taken. The
  // result is what was typed, or the default when nothing was.
  std::string InputField(int column, int row, std::uint8_t fieldAttribute,
                         std::uint8_t promptAttribute, std::string_view defaultText, std::string_view prompt,
                         std::uint16_t maxLength, std::string_view allowed);

  // Writes the text through the console stream; "@X" and two digits set the
  // attribute, "@" and any other character writes that character.
  void WriteColored(std::string_view text);

  // Edits text in place on the console stream at (column, row); at most limit
  // characters. Returns 0 after Enter (text replaced, cut to capacity) or 1
  // after ESC (text untouched).
  int EditLine(int column, int row, std::string& text, std::uint8_t limit,
               std::uint8_t textAttribute, std::uint8_t untouchedAttribute, std::uint8_t fillerAttribute,
               std::size_t capacity);

 private:
  Console& console_;
  std::uint8_t fieldFiller_;
};

// Starts the screen unit on the console, once, before any screen output.
ScreenUnit InitScreenUnit(Console& console);

}  // namespace lorvex::editor
