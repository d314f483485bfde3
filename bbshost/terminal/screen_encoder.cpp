#include "bbshost/terminal/screen_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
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

// Reads go straight to the cells: the encoder looks at every cell of each
// row written, for every keystroke.
const Cell& cellOf(const CellGrid& grid, int column, int row) {
  return grid.cells()[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

const Cell* rowOf(const CellGrid& grid, int row) { return &cellOf(grid, 1, row); }

// A set of a row's columns, walked by the columns in it: a row written for a
// keystroke has one or two changed among its 80.
class ColumnSet {
 public:
  void set(int column) { words_[wordOf(column)] |= std::uint64_t{1} << bitOf(column); }
  bool none() const { return (words_[0] | words_[1]) == 0; }
  int count() const { return std::popcount(words_[0]) + std::popcount(words_[1]); }
  // The first column in the set from `from` on; kColumns + 1 when there is none.
  int next(int from) const {
    for (int column = from; column <= kColumns; column += kWordBits - bitOf(column)) {
      const std::uint64_t ahead = words_[wordOf(column)] >> bitOf(column);
      if (ahead != 0) return column + std::countr_zero(ahead);
    }
    return kColumns + 1;
  }
  // The last column in the set; 0 when it is empty.
  int last() const {
    if (words_[1] != 0) return kWordBits + static_cast<int>(std::bit_width(words_[1]));
    return static_cast<int>(std::bit_width(words_[0]));
  }

 private:
  static constexpr int kWordBits = 64;
  static std::size_t wordOf(int column) { return static_cast<std::size_t>((column - 1) / kWordBits); }
  static int bitOf(int column) { return (column - 1) % kWordBits; }

  std::array<std::uint64_t, 2> words_{};
};
static_assert(kColumns <= 128, "a row's columns fit two words");

// Calls visit(row) for each row in the set, from the top.
template <typename Visit>
void forEachRow(const ansi::RowSet& rows, Visit&& visit) {
  for (unsigned long bits = rows.to_ulong(); bits != 0; bits &= bits - 1) visit(std::countr_zero(bits) + 1);
}

// A cell is its two bytes, so cells compare as bytes too.
static_assert(sizeof(Cell) == 2 && std::has_unique_object_representations_v<Cell>);

// The columns of a row's span whose cells do not look alike: the one pass
// over a row that painting it needs. Four cells at a time are skipped while
// they are the very same bytes, as most cells of a row written are.
ColumnSet changedColumns(const CellGrid& shown, const CellGrid& target, int row, ansi::ColumnSpan span) {
  constexpr std::size_t kChunk = sizeof(std::uint64_t) / sizeof(Cell);
  static_assert(kColumns % kChunk == 0);
  const Cell* before = rowOf(shown, row);
  const Cell* after = rowOf(target, row);
  ColumnSet columns;
  const std::size_t end = span.last;  // past the span's last cell, counted from 0
  for (std::size_t start = (span.first - 1u) / kChunk * kChunk; start < end; start += kChunk) {
    if (std::memcmp(before + start, after + start, sizeof(std::uint64_t)) == 0) continue;
    for (std::size_t i = start; i < start + kChunk; ++i) {
      if (!looksAlike(before[i], after[i])) columns.set(static_cast<int>(i) + 1);
    }
  }
  return columns;
}

bool sameCells(const CellGrid& shown, const CellGrid& target, int row, ansi::ColumnSpan span) {
  if (span.empty()) return true;
  const std::size_t from = span.first - 1u;
  return std::memcmp(rowOf(shown, row) + from, rowOf(target, row) + from, (span.last - from) * sizeof(Cell)) == 0;
}

// One row of a terminal state with the cursor and attribute: all that
// painting the row changes, kept to be put back.
class RowCheckpoint {
 public:
  RowCheckpoint(const State& state, int row)
      : row_(row), cursor_(state.cursor), wrapPendingRow_(state.wrapPendingRow), attribute_(state.attribute) {
    std::copy_n(rowOf(state.cells, row), kColumns, cells_.begin());
  }

  void restore(State& state) const {
    std::copy(cells_.begin(), cells_.end(), &state.cells.at(1, row_));
    state.cursor = cursor_;
    state.wrapPendingRow = wrapPendingRow_;
    state.attribute = attribute_;
  }

 private:
  int row_;
  std::array<Cell, kColumns> cells_{};
  std::optional<Position> cursor_;
  std::optional<int> wrapPendingRow_;
  std::optional<std::uint8_t> attribute_;
};

// Paints cells into a terminal state and the bytes that do it.
class Painter {
 public:
  Painter(State& state, const CellGrid& target, Glyphs glyphs, bool eightyColumns, std::string& out)
      : state_(state), target_(target), charset_(glyphs.charset), c1_(glyphs.c1), eightyColumns_(eightyColumns),
        out_(out) {}

  void clearScreen(int background) {
    // Line noise (or a program the terminal ran meanwhile) may have left an
    // xterm-like terminal in DEC line drawing or in insert mode, which no
    // cell painted after would undo. Code page 437 terminals have neither.
    if (charset_ == ansi::Charset::utf8) out_ += "\x1b(B\x0f\x1b[4l";  // G0 ASCII, shifted in; IRM off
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

  // The columns found changed stay so while the row is painted: painting
  // one cell, or writing the cells before it again, changes none after it.
  void paintRow(int row, ansi::ColumnSpan span) {
    const ColumnSet changed = changedColumns(state_.cells, target_, row, span);
    if (changed.none()) return;
    const int tail = blankTailStart(row, changed.last());
    paintCells(row, 1, tail - 1, changed);
    if (tail <= kColumns) paintTail(row, tail, changed);
  }

  // Gets the cursor to a cell: a move, or writing the cells between again
  // when they need no other attribute and that is shorter. Right after the
  // last column a glyph lands at the start of the next row on every
  // terminal 80 columns wide, so a glyph that is to go there needs no move
  // at all.
  void reach(Position to, bool glyphFollows) {
    const auto wrapped = std::exchange(state_.wrapPendingRow, std::nullopt);
    // Already there: the usual keystroke, a glyph right after the last one.
    if (state_.cursor == to) return;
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
  // The first column from which the rest of the row is blank in one
  // background, when a changed cell lies there; kColumns + 1 when there is
  // none. A glyph typed before a blank tail, the usual keystroke, changes
  // nothing in it, so the tail is not looked for then.
  int blankTailStart(int row, int lastChanged) const {
    const Cell& last = cellOf(target_, kColumns, row);
    if (!isBlankGlyph(last.glyph) || !looksAlike(cellOf(target_, lastChanged, row), last)) return kColumns + 1;
    int start = kColumns;
    while (start > 1 && looksAlike(cellOf(target_, start - 1, row), last)) --start;
    return start;
  }

  // A blank tail: erased to the end of the line when that is shorter than
  // painting its changed cells one by one. Both ways are tried on the
  // terminal state itself; they change nothing but this row, the cursor and
  // the attribute, so only those are put back between the tries.
  void paintTail(int row, int start, const ColumnSet& changed) {
    const RowCheckpoint before(state_, row);
    std::string cellBytes;
    Painter(state_, target_, {charset_, c1_}, eightyColumns_, cellBytes).paintCells(row, start, kColumns, changed);
    const RowCheckpoint painted(state_, row);
    before.restore(state_);
    std::string eraseBytes;
    Painter(state_, target_, {charset_, c1_}, eightyColumns_, eraseBytes).eraseToEnd(row, start, changed);
    const bool erase =
        (row == kRows && changed.last() == kColumns && lastCellMayScroll()) || eraseBytes.size() < cellBytes.size();
    out_ += erase ? eraseBytes : cellBytes;
    if (!erase) painted.restore(state_);
  }

  void eraseToEnd(int row, int start, const ColumnSet& changed) {
    const int first = changed.next(start);
    if (first > kColumns) return;
    reach({first, row}, false);
    setAttribute(cellOf(target_, first, row));
    out_ += "\x1b[K";  // EL - erase in line
    for (int column = first; column <= kColumns; ++column) state_.cells.at(column, row) = {' ', *state_.attribute};
  }

  void paintCells(int row, int from, int to, const ColumnSet& changed) {
    for (int column = changed.next(from); column <= to; column = changed.next(column + 1)) {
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

  // A cp437 terminal may be one that wraps at once (ANSI.SYS, SyncTERM and
  // the BBS clients after them): a glyph written to the last cell of the
  // screen scrolls the whole screen there. A blank there is erased instead,
  // and a glyph goes with line wrap off (ESC[?7l, which ANSI.SYS and CTerm
  // know) around it.
  bool lastCellMayScroll() const { return charset_ == ansi::Charset::cp437; }

  void paintCell(int column, int row) {
    const Cell& wanted = cellOf(target_, column, row);
    setAttribute(wanted);
    const bool wrapOff = column == kColumns && row == kRows && lastCellMayScroll();
    if (wrapOff) out_ += "\x1b[?7l";  // DECAWM off
    ansi::appendGlyph(out_, wanted.glyph, charset_, c1_);
    if (wrapOff) out_ += "\x1b[?7h";  // DECAWM on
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

// The rows among those named whose cells (in the columns named) are not
// exactly the terminal's, with those columns.
ansi::WrittenCells cellsDiffering(const State& state, const CellGrid& target, const ansi::WrittenCells& changed) {
  ansi::WrittenCells differing;
  forEachRow(changed.rows, [&](int row) {
    const ansi::ColumnSpan span = changed.columnsOf(row);
    if (sameCells(state.cells, target, row, span)) return;
    differing.rows.set(static_cast<std::size_t>(row - 1));
    differing.columns[static_cast<std::size_t>(row - 1)] = span;
  });
  return differing;
}

// A row holds at most kColumns changed cells: rows so few that all their
// cells together stay within the threshold need no count. The rows are
// taken off one by one rather than counted: bitset's count is a call into
// libgcc on the x86-64 baseline, which has no POPCNT.
bool tooFewRowsToClear(const ansi::RowSet& rows) {
  constexpr std::size_t kRowsWithin = kClearThreshold / kColumns;
  unsigned long left = rows.to_ulong();
  for (std::size_t taken = 0; left != 0; ++taken, left &= left - 1) {
    if (taken == kRowsWithin) return false;
  }
  return true;
}

int changedCells(const State& state, const CellGrid& target, const ansi::WrittenCells& cells) {
  int count = 0;
  forEachRow(cells.rows,
             [&](int row) { count += changedColumns(state.cells, target, row, cells.columnsOf(row)).count(); });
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

// Paints the cells named, every cell after a clear.
std::string paint(State& state, const CellGrid& target, Glyphs glyphs, bool eightyColumns, bool clearFirst,
                  const ansi::WrittenCells& cells) {
  std::string out;
  Painter painter(state, target, glyphs, eightyColumns, out);
  if (clearFirst) painter.clearScreen(commonBackground(target));
  const ansi::WrittenCells& painted = clearFirst ? ansi::WrittenCells::everything() : cells;
  forEachRow(painted.rows, [&](int row) { painter.paintRow(row, painted.columnsOf(row)); });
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

std::string ScreenEncoder::update(const CellGrid& target) { return update(target, ansi::WrittenCells::everything()); }

// Cells outside those changed look as the terminal shows them (the last
// update made them so and they have not changed since), so they would send
// nothing: only the cells named are compared.
std::string ScreenEncoder::update(const CellGrid& target, const ansi::WrittenCells& changed) {
  if (!state_.known) return paint(state_, target, {charset_, c1_}, eightyColumns_, true, {});
  const ansi::WrittenCells differing = cellsDiffering(state_, target, changed);
  if (differing.rows.none()) return paint(state_, target, {charset_, c1_}, eightyColumns_, false, {});  // the cursor
  // A few changed cells are painted where they are; only past the threshold
  // are both ways tried, each on its own copy of what the terminal shows.
  if (tooFewRowsToClear(differing.rows) || changedCells(state_, target, differing) <= kClearThreshold) {
    return paint(state_, target, {charset_, c1_}, eightyColumns_, false, differing);
  }
  // The two tries are whole screens (4 KB each): on the heap, so that the
  // frame of every update stays small.
  auto differences = std::make_unique<State>(state_);
  std::string bytes = paint(*differences, target, {charset_, c1_}, eightyColumns_, false, differing);
  auto cleared = std::make_unique<State>(state_);
  std::string clearedBytes = paint(*cleared, target, {charset_, c1_}, eightyColumns_, true, {});
  const bool clear = clearedBytes.size() < bytes.size();
  state_ = std::move(clear ? *cleared : *differences);
  return clear ? clearedBytes : bytes;
}

}  // namespace lorvex::bbshost
