/*
 * Walks both grids once in reading order, adding the lowest cost of each cell that differs and of
 * each cursor jump between them.
 */
#include "bench/bbshost/least_bytes.h"

#include <algorithm>

#include "bbshost/terminal/cell_look.h"
#include "ansi/glyph_encoding.h"

namespace lorvex::bbshost::bench {

std::size_t leastBytes(const ansi::CellGrid& before, const ansi::CellGrid& after, ansi::Charset charset,
                       std::optional<std::uint8_t>& pen) {
  constexpr std::size_t kShortestSgr = 4;
  constexpr std::size_t kEraseLength = 3;
  std::size_t bytes = 0;
  std::size_t blankRun = 0;
  // Refers to the caller's pen, so the last attribute carries over into the next call. While it is
  // empty, the first glyph costs no SGR.
  std::optional<std::uint8_t>& attribute = pen;
  int cursor = (before.cursorRow() - 1) * ansi::kColumns + before.cursorColumn() - 1;
  // One blank costs 1 byte and two cost 2, but a run of 40 costs 3.
  const auto endBlankRun = [&] {
    bytes += std::min(blankRun, kEraseLength);
    blankRun = 0;
  };
  for (int index = 0; index < ansi::kColumns * ansi::kRows; ++index) {
    const int column = index % ansi::kColumns + 1;
    const int row = index / ansi::kColumns + 1;
    const ansi::Cell& wanted = after.at(column, row);
    if (looksAlike(before.at(column, row), wanted)) {
      endBlankRun();
      continue;
    }
    // After a change at index 5 the cursor is at 6: a change there is free, one at 9 costs a move.
    if (index != cursor) ++bytes;
    cursor = index + 1;
    if (isBlankGlyph(wanted.glyph)) {
      ++blankRun;
      continue;
    }
    endBlankRun();
    if (attribute && *attribute != wanted.attribute) bytes += kShortestSgr;
    attribute = wanted.attribute;
    bytes += ansi::glyphLength(wanted.glyph, charset);
  }
  endBlankRun();
  if (cursor != (after.cursorRow() - 1) * ansi::kColumns + after.cursorColumn() - 1) ++bytes;
  return bytes;
}

}  // namespace lorvex::bbshost::bench
