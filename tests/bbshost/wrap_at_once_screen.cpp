/*
 * Sets the DOS console model's screen, as the bytes fed so far left it, against the wanted grid
 * and lists the cells that looksAlike tells apart.
 */
#include "tests/bbshost/wrap_at_once_screen.h"

#include <sstream>

#include "ansi/glyph_encoding.h"
#include "bbshost/terminal/cell_look.h"

namespace lorvex::bbshost::testing {

std::string describeDifferences(const WrapAtOnceScreen& terminal, const ansi::CellGrid& grid) {
  std::ostringstream text;
  int shown = 0;
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      ansi::Cell wanted = grid.at(column, row);
      // Only the wanted glyph is mapped, since the screen already holds what was sent.
      wanted.glyph = ansi::shownGlyph(wanted.glyph, ansi::Charset::cp437);
      const ansi::Cell seen = terminal.screen().at(column, row);
      if (looksAlike(wanted, seen)) continue;
      // Differences past the eighth are counted for the closing line but not listed.
      if (++shown > 8) continue;
      text << "(" << column << "," << row << ") wanted " << int{wanted.glyph} << "/" << std::hex
           << int{wanted.attribute} << std::dec << " seen " << int{seen.glyph} << "/" << std::hex << int{seen.attribute}
           << std::dec << "\n";
    }
  }
  if (shown > 8) text << "... " << shown << " cells differ\n";
  return text.str();
}

}  // namespace lorvex::bbshost::testing
