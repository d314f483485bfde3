#include "bbshost/terminal/screen_encoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "bbshost/terminal/cell_look.h"
#include "ansi/glyph_encoding.h"
#include "bbshost/terminal/rendition.h"

namespace lorvex::bbshost {
namespace {

using ansi::Cell;
using ansi::CellGrid;
using ansi::kColumns;
using ansi::kRows;
using State = ScreenEncoder::TerminalState;

// How the terminal takes glyphs: its character set, and what it makes of 0x80-0x9F.
struct Glyphs {
  ansi::Charset charset;
  ansi::C1Bytes c1;
};

// Past this many changed cells a cleared screen may be the shorter way.
constexpr int kClearThreshold = 160;

int backgroundOf(const Cell& cell) { return (cell.attribute >> 4) & 0x07; }

// Reads go straight to the cells: the encoder looks at every cell of both
// screens for every keystroke.
const Cell& cellOf(const CellGrid& grid, int column, int row) {
  return grid.cells()[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

const Cell* rowOf(const CellGrid& grid, int row) { return &cellOf(grid, 1, row); }

// Paints cells into a terminal state and the bytes that do it.
class Painter {
 public:
  Painter(State& state, const CellGrid& target, Glyphs glyphs, bool eightyColumns, std::string& out)
      : state_(state), target_(target), charset_(glyphs.charset), c1_(glyphs.c1), eightyColumns_(eightyColumns),
        out_(out) {}

  void clearScreen(int background) {
    const Cell blank{' ', static_cast<std::uint8_t>(background << 4)};
    setAttribute(blank);
    out_ += "\x1b[2J";  // ED - erase in display; where the cursor goes differs
    state_.cursor.reset();
    state_.wrapPendingRow.reset();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) state_.cells.at(column, row) = {' ', *state_.attribute};
    }
    state_.known = true;
  }

  void paintRow(int row) {
    if (!rowChanged(row)) return;
    const int tail = blankTailStart(row);
    paintCells(row, 1, tail - 1);
    if (tail <= kColumns) paintTail(row, tail);
  }

  // Gets the cursor to a cell: a move, or writing the cells between again
  // when they need no other attribute and that is shorter. Right after the
  // last column a glyph lands at the start of the next row on every
  // terminal 80 columns wide, so a glyph that is to go there needs no move
  // at all.
  void reach(Position to, bool glyphFollows) {
    const auto wrapped = std::exchange(state_.wrapPendingRow, std::nullopt);
    const bool atNextRow = wrapped && *wrapped + 1 == to.row;
    if (atNextRow && glyphFollows && to.column == 1) {
      state_.cursor = to;
      return;
    }
    std::string move;
    appendMove(move, state_.cursor, to);
    const std::optional<Position> from = atNextRow ? std::optional<Position>(Position{1, to.row}) : state_.cursor;
    const auto rewrite = rewriteBetween(from, to);
    if (rewrite && !rewrite->empty() && rewrite->size() < move.size()) {
      out_ += *rewrite;
      for (int column = from->column; column < to.column; ++column) {
        state_.cells.at(column, to.row) = {cellOf(target_, column, to.row).glyph, *state_.attribute};
      }
    } else {
      out_ += move;
    }
    state_.cursor = to;
  }

 private:
  bool changed(int column, int row) const {
    return !looksAlike(cellOf(state_.cells, column, row), cellOf(target_, column, row));
  }

  bool rowChanged(int row) const {
    const Cell* shown = rowOf(state_.cells, row);
    if (std::equal(shown, shown + kColumns, rowOf(target_, row))) return false;
    for (int column = 1; column <= kColumns; ++column) {
      if (changed(column, row)) return true;
    }
    return false;
  }

  // The first column from which the rest of the row is blank in one
  // background; kColumns + 1 when there is none.
  int blankTailStart(int row) const {
    const Cell& last = cellOf(target_, kColumns, row);
    if (!isBlankGlyph(last.glyph)) return kColumns + 1;
    int start = kColumns;
    while (start > 1 && looksAlike(cellOf(target_, start - 1, row), last)) --start;
    return start;
  }

  // A blank tail: erased to the end of the line when that is shorter than
  // painting its changed cells one by one.
  void paintTail(int row, int start) {
    State painted = state_;
    std::string cellBytes;
    Painter(painted, target_, {charset_, c1_}, eightyColumns_, cellBytes).paintCells(row, start, kColumns);
    State erased = state_;
    std::string eraseBytes;
    Painter(erased, target_, {charset_, c1_}, eightyColumns_, eraseBytes).eraseToEnd(row, start);
    const bool erase = eraseBytes.size() < cellBytes.size();
    out_ += erase ? eraseBytes : cellBytes;
    state_ = erase ? std::move(erased) : std::move(painted);
  }

  void eraseToEnd(int row, int start) {
    int first = start;
    while (first <= kColumns && !changed(first, row)) ++first;
    if (first > kColumns) return;
    reach({first, row}, false);
    setAttribute(cellOf(target_, first, row));
    out_ += "\x1b[K";  // EL - erase in line
    for (int column = first; column <= kColumns; ++column) state_.cells.at(column, row) = {' ', *state_.attribute};
  }

  void paintCells(int row, int from, int to) {
    for (int column = from; column <= to; ++column) {
      if (!changed(column, row)) continue;
      reach({column, row}, true);
      paintCell(column, row);
    }
  }

  std::optional<std::string> rewriteBetween(std::optional<Position> from, Position to) const {
    if (!from || !state_.attribute || from->row != to.row || from->column > to.column) return std::nullopt;
    std::string bytes;
    for (int column = from->column; column < to.column; ++column) {
      const Cell& wanted = cellOf(target_, column, to.row);
      if (!looksAlike(Cell{wanted.glyph, *state_.attribute}, wanted)) return std::nullopt;
      ansi::appendGlyph(bytes, wanted.glyph, charset_, c1_);
    }
    return bytes;
  }

  void paintCell(int column, int row) {
    const Cell& wanted = cellOf(target_, column, row);
    setAttribute(wanted);
    ansi::appendGlyph(out_, wanted.glyph, charset_, c1_);
    state_.cells.at(column, row) = {wanted.glyph, *state_.attribute};
    // After the last column terminals differ (a pending wrap, or a wrap at
    // once): only a glyph has the same effect on all of them, and only on
    // those exactly as wide as the screen.
    state_.cursor.reset();
    if (column < kColumns) state_.cursor = Position{column + 1, row};
    else if (row < kRows && eightyColumns_) state_.wrapPendingRow = row;
  }

  void setAttribute(const Cell& wanted) {
    state_.attribute =
        appendRendition(out_, state_.attribute, wanted.attribute, isBlankGlyph(wanted.glyph), charset_);
  }

  State& state_;
  const CellGrid& target_;
  ansi::Charset charset_;
  ansi::C1Bytes c1_;
  bool eightyColumns_;
  std::string& out_;
};

int changedCells(const State& state, const CellGrid& target) {
  int count = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!looksAlike(cellOf(state.cells, column, row), cellOf(target, column, row))) ++count;
    }
  }
  return count;
}

// The background most blanks of the target have: the one to clear with.
int commonBackground(const CellGrid& target) {
  std::array<int, 8> counts{};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = cellOf(target, column, row);
      if (isBlankGlyph(cell.glyph)) ++counts[static_cast<std::size_t>(backgroundOf(cell))];
    }
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return static_cast<int>(best);
}

std::string paint(State& state, const CellGrid& target, Glyphs glyphs, bool eightyColumns, bool clearFirst) {
  std::string out;
  Painter painter(state, target, glyphs, eightyColumns, out);
  if (clearFirst) painter.clearScreen(commonBackground(target));
  for (int row = 1; row <= kRows; ++row) painter.paintRow(row);
  painter.reach({target.cursorColumn(), target.cursorRow()}, false);
  return out;
}

}  // namespace

ScreenEncoder::ScreenEncoder(ansi::Charset charset, ansi::C1Bytes c1) : charset_(charset), c1_(c1) {}

void ScreenEncoder::forget() { state_ = TerminalState{}; }

void ScreenEncoder::setCharset(ansi::Charset charset) {
  charset_ = charset;
  forget();
}

std::string ScreenEncoder::update(const CellGrid& target) {
  const Glyphs glyphs{charset_, c1_};
  if (!state_.known) return paint(state_, target, glyphs, eightyColumns_, true);
  if (state_.cells.cells() == target.cells()) return paint(state_, target, glyphs, eightyColumns_, false);  // the cursor at most
  State differences = state_;
  std::string bytes = paint(differences, target, glyphs, eightyColumns_, false);
  if (changedCells(state_, target) > kClearThreshold) {
    State cleared = state_;
    std::string clearedBytes = paint(cleared, target, glyphs, eightyColumns_, true);
    if (clearedBytes.size() < bytes.size()) {
      state_ = std::move(cleared);
      return clearedBytes;
    }
  }
  state_ = std::move(differences);
  return bytes;
}

}  // namespace lorvex::bbshost
