/*
 * Draws in two ways: by cell number, which leaves cursor and current attribute alone, or through
 * the console stream, where colour codes change the attribute for later writes too.
 */
#include "editor/screen_unit.h"

#include "editor/screen_text.h"

namespace lorvex::editor {
ScreenUnit InitScreenUnit(Console& console) { return ScreenUnit(console, kFieldFiller); }

void ScreenUnit::WriteAt(int column, int row, std::uint8_t attribute, std::string_view text) {
  int cell = (row - 1) * ansi::kColumns + (column - 1);
  for (const char c : text) console_.writeCell(cell++, static_cast<std::uint8_t>(c), attribute);
}

void ScreenUnit::FillBox(int x1, int y1, int x2, int y2, char c, std::uint8_t attribute) {
  // Without this, x1 = 5 and x2 = 3 would make a count of -1, which wraps to 255 cells.
  if (x2 < x1) return;
  const std::string line = Replicate(c, static_cast<std::uint8_t>(x2 - x1 + 1));
  for (int row = y1; row <= y2; ++row) WriteAt(x1, row, attribute, line);
}

// A code cut short by the end of the text writes nothing.
void ScreenUnit::WriteColored(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      console_.write(static_cast<std::uint8_t>(text[i++]));
    } else if (i + 1 < text.size() && text[i + 1] == 'X') {
      if (i + 3 < text.size()) {
        console_.setAttribute(colorCodeValue(text[i + 2], text[i + 3]));
      }
      // Also skips a code cut short, which moves i past the end and stops the loop.
      i += 4;
    } else if (i + 1 < text.size()) {
      // So "@@" writes a single "@".
      console_.write(static_cast<std::uint8_t>(text[i + 1]));
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace lorvex::editor
