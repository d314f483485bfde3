/*
 * Keeps the screen as one flat row-major array and turns console actions into changes to cells,
 * cursor and the record of written spans. put() goes through the mutable at(), which marks its
 * cell; clear(), blank() and scrollUp() touch the array directly and so must do their own marking.
 * A full bottom row travels from put() through lineFeed() to scrollUp(), which leaves the cursor
 * on row 25.
 */
#include "ansi/cell_grid.h"

#include <algorithm>
#include <cstddef>

namespace lorvex::ansi {
namespace {

int clampColumn(int column) { return std::clamp(column, 1, kColumns); }
int clampRow(int row) { return std::clamp(row, 1, kRows); }

// Clamping both coordinates keeps the result within 0 to 1999: column 1 of row 2 gives 80, and
// column 80 of row 25 gives 1999.
std::size_t indexOf(int column, int row) {
  return static_cast<std::size_t>((clampRow(row) - 1) * kColumns + clampColumn(column) - 1);
}

}  // namespace

const WrittenCells& WrittenCells::everything() {
  static const WrittenCells all = [] {
    WrittenCells cells;
    cells.rows.set();
    cells.columns.fill(ColumnSpan{1, kColumns});
    return cells;
  }();
  return all;
}

CellGrid::CellGrid() = default;

// written_ is left out on purpose, so its default initializer marks the whole copy.
CellGrid::CellGrid(const CellGrid& other)
    : cells_(other.cells_),
      cursorColumn_(other.cursorColumn_),
      cursorRow_(other.cursorRow_),
      attribute_(other.attribute_) {}

// Every row may differ from what this grid held: all are marked.
CellGrid& CellGrid::operator=(const CellGrid& other) {
  cells_ = other.cells_;
  cursorColumn_ = other.cursorColumn_;
  cursorRow_ = other.cursorRow_;
  attribute_ = other.attribute_;
  markEverything();
  return *this;
}

bool CellGrid::operator==(const CellGrid& other) const {
  return cells_ == other.cells_ && cursorColumn_ == other.cursorColumn_ && cursorRow_ == other.cursorRow_ &&
         attribute_ == other.attribute_;
}

const Cell& CellGrid::at(int column, int row) const { return cells_[indexOf(column, row)]; }

Cell& CellGrid::at(int column, int row) {
  // The mark comes first because a write through the returned reference cannot be seen here; a
  // reference kept across resetWritten() would write unmarked.
  markColumns(row, column, column);
  return cells_[indexOf(column, row)];
}

void CellGrid::markColumns(int row, int fromColumn, int toColumn) {
  const auto index = static_cast<std::size_t>(clampRow(row) - 1);
  written_.rows.set(index);
  ColumnSpan& span = written_.columns[index];
  // The span only widens: an empty one (81 to 0) becomes 5 to 5 after column 5, then 5 to 70 after
  // column 70, untouched columns between included.
  span.first = static_cast<std::uint8_t>(std::min<int>(span.first, clampColumn(fromColumn)));
  span.last = static_cast<std::uint8_t>(std::max<int>(span.last, clampColumn(toColumn)));
}

void CellGrid::moveTo(int column, int row) {
  cursorColumn_ = clampColumn(column);
  cursorRow_ = clampRow(row);
}

// As the DOS console: the glyph lands in column 80 and the cursor wraps at once.
void CellGrid::put(std::uint8_t glyph) {
  at(cursorColumn_, cursorRow_) = Cell{glyph, attribute_};
  if (cursorColumn_ < kColumns) {
    ++cursorColumn_;
    return;
  }
  carriageReturn();
  lineFeed();
}

void CellGrid::clear() {
  cells_.fill(Cell{' ', attribute_});
  markEverything();
  moveTo(1, 1);
}

void CellGrid::clearToEndOfLine() { blank(cursorColumn_, cursorRow_, kColumns, cursorRow_); }

void CellGrid::blank(int fromColumn, int fromRow, int toColumn, int toRow) {
  const std::size_t first = indexOf(fromColumn, fromRow);
  const std::size_t last = indexOf(toColumn, toRow);
  // An end before the start blanks nothing.
  if (first > last) return;
  const int firstRow = static_cast<int>(first / kColumns) + 1;
  const int lastRow = static_cast<int>(last / kColumns) + 1;
  for (int row = firstRow; row <= lastRow; ++row) {
    // From column 70 of row 3 through column 5 of row 4, the indexes run 229 to 244, marking 70 to
    // 80 and then 1 to 5.
    markColumns(row, row == firstRow ? static_cast<int>(first % kColumns) + 1 : 1,
                row == lastRow ? static_cast<int>(last % kColumns) + 1 : kColumns);
  }
  for (std::size_t i = first; i <= last; ++i) cells_[i] = Cell{' ', attribute_};
}

void CellGrid::carriageReturn() { cursorColumn_ = 1; }

void CellGrid::lineFeed() {
  if (cursorRow_ < kRows) {
    ++cursorRow_;
    return;
  }
  scrollUp();
}

void CellGrid::backspace() { cursorColumn_ = clampColumn(cursorColumn_ - 1); }

// Row 1 is lost; the new row 25 is blank in the current attribute.
void CellGrid::scrollUp() {
  // A forward copy suits this overlap, since the destination lies before the source; old row 25
  // remains until blank() overwrites it.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  markEverything();
  blank(1, kRows, kColumns, kRows);
}

std::string CellGrid::rowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column) text.push_back(static_cast<char>(at(column, row).glyph));
  return text;
}

}  // namespace lorvex::ansi
