// The 80x25 PC text screen as plain data: cells, cursor and current attribute.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace lorvex::ansi {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// A set of rows, row r at bit r - 1.
using RowSet = std::bitset<kRows>;

// The columns of one row that may have been written: none when first > last.
struct ColumnSpan {
  std::uint8_t first = kColumns + 1;
  std::uint8_t last = 0;
  bool empty() const { return first > last; }
  bool operator==(const ColumnSpan&) const = default;
};

// What may hold other cells than at some earlier moment: the rows, and in
// each row the columns.
struct WrittenCells {
  RowSet rows;
  std::array<ColumnSpan, kRows> columns{};  // columns[row - 1]
  // Every cell of the screen.
  static const WrittenCells& everything();
  ColumnSpan columnsOf(int row) const { return columns[static_cast<std::size_t>(row - 1)]; }
};

// One screen cell: a code page 437 glyph and its PC text attribute.
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// The screen as a DOS console keeps it. Coordinates are 1-based (column, row);
// at() clamps coordinates outside the screen to its edge.
// Writing past column 80 wraps to the next row; a line feed or a wrap past
// row 25 scrolls the screen up one row.
//
// The grid also notes which cells may have been written since its owner last
// reset the note, row by row and in each row the span of columns, so that a
// screen encoder compares only those with what the terminal shows (a
// keystroke writes one cell of 2,000). Every way to a cell marks it (a
// mutable at() too, even when only read); a new grid, a copy and an
// assignment have every cell marked. The note is bookkeeping: == leaves it
// out.
class CellGrid {
 public:
  CellGrid();
  CellGrid(const CellGrid& other);
  CellGrid& operator=(const CellGrid& other);

  const Cell& at(int column, int row) const;
  Cell& at(int column, int row);

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  std::uint8_t attribute() const { return attribute_; }
  void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  // Moves the cursor, clamped to the screen.
  void moveTo(int column, int row);
  // Puts a glyph at the cursor in the current attribute and advances it.
  void put(std::uint8_t glyph);
  // Blanks every cell in the current attribute; the cursor goes home.
  void clear();
  // Blanks from the cursor to column 80 of its row in the current attribute.
  void clearToEndOfLine();
  // Blanks the cells from one position through another, in reading order, in
  // the current attribute; the cursor stays.
  void blank(int fromColumn, int fromRow, int toColumn, int toRow);
  void carriageReturn();
  void lineFeed();
  // Moves the cursor one column left, not past column 1; erases nothing.
  void backspace();
  void scrollUp();

  // The glyphs of one row, 80 bytes.
  std::string rowText(int row) const;
  // Every cell in reading order, row 1 first: for code that compares whole screens.
  const std::array<Cell, kColumns * kRows>& cells() const { return cells_; }

  // Cells, cursor and attribute alike; the note of what was written does not count.
  bool operator==(const CellGrid& other) const;

  // The cells that may differ from what they held at the last resetWritten().
  const WrittenCells& written() const { return written_; }
  void resetWritten() { written_ = WrittenCells{}; }

 private:
  void markColumns(int row, int fromColumn, int toColumn);
  void markEverything() { written_ = WrittenCells::everything(); }

  std::array<Cell, kColumns * kRows> cells_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  std::uint8_t attribute_ = 0x07;
  WrittenCells written_ = WrittenCells::everything();
};

}  // namespace lorvex::ansi
