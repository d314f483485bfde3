#include "ansi/cell_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lorvex::ansi {
namespace {

// A grid whose row r is filled with the letter 'A' + r - 1.
CellGrid letteredRows() {
  CellGrid grid;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      grid.at(column, row).glyph = static_cast<std::uint8_t>('A' + row - 1);
    }
  }
  return grid;
}

std::string filled(char glyph) { return std::string(kColumns, glyph); }

TEST(CellGrid, StartsBlankGreyOnBlackAtHome) {
  const CellGrid grid;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) EXPECT_EQ(grid.at(column, row), (Cell{' ', 0x07}));
  }
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.cursorRow(), 1);
}

TEST(CellGrid, PutAtColumn80PlacesTheGlyphAndWraps) {
  CellGrid grid;
  grid.setAttribute(0x1E);
  grid.moveTo(80, 3);
  grid.put('X');
  EXPECT_EQ(grid.at(80, 3), (Cell{'X', 0x1E}));
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.cursorRow(), 4);
}

TEST(CellGrid, PutAtTheLastCellScrollsUp) {
  CellGrid grid = letteredRows();
  grid.setAttribute(0x4F);
  grid.moveTo(80, 25);
  grid.put('!');
  EXPECT_EQ(grid.rowText(1), filled('B'));
  EXPECT_EQ(grid.rowText(24), filled('Y').substr(0, 79) + "!");
  EXPECT_EQ(grid.rowText(25), filled(' '));
  EXPECT_EQ(grid.at(1, 25).attribute, 0x4F);
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.cursorRow(), 25);
}

TEST(CellGrid, LineFeedKeepsTheColumnAndScrollsAtTheBottom) {
  CellGrid grid = letteredRows();
  grid.moveTo(30, 24);
  grid.lineFeed();
  EXPECT_EQ(grid.cursorRow(), 25);
  EXPECT_EQ(grid.rowText(1), filled('A'));
  grid.lineFeed();
  EXPECT_EQ(grid.cursorColumn(), 30);
  EXPECT_EQ(grid.cursorRow(), 25);
  EXPECT_EQ(grid.rowText(1), filled('B'));
  EXPECT_EQ(grid.rowText(24), filled('Y'));
  EXPECT_EQ(grid.rowText(25), filled(' '));
}

TEST(CellGrid, ClearBlanksInTheCurrentAttributeAndHomes) {
  CellGrid grid = letteredRows();
  grid.setAttribute(0x17);
  grid.moveTo(40, 12);
  grid.clear();
  EXPECT_EQ(grid.at(1, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(grid.at(80, 25), (Cell{' ', 0x17}));
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.cursorRow(), 1);
}

TEST(CellGrid, ClearToEndOfLineKeepsTheCursor) {
  CellGrid grid = letteredRows();
  grid.setAttribute(0x20);
  grid.moveTo(5, 2);
  grid.clearToEndOfLine();
  EXPECT_EQ(grid.rowText(2), "BBBB" + std::string(76, ' '));
  EXPECT_EQ(grid.at(4, 2).attribute, 0x07);
  EXPECT_EQ(grid.at(5, 2).attribute, 0x20);
  EXPECT_EQ(grid.rowText(3), filled('C'));
  EXPECT_EQ(grid.cursorColumn(), 5);
}

TEST(CellGrid, BackspaceStopsAtColumn1AndErasesNothing) {
  CellGrid grid = letteredRows();
  grid.moveTo(2, 1);
  grid.backspace();
  grid.backspace();
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.rowText(1), filled('A'));
}

struct MoveCase {
  int column, row, expectedColumn, expectedRow;
};

TEST(CellGrid, MoveToClampsToTheScreen) {
  const MoveCase cases[] = {
      {10, 5, 10, 5}, {0, 0, 1, 1}, {-7, 12, 1, 12}, {81, 26, 80, 25}, {40, 999, 40, 25},
  };
  for (const MoveCase& c : cases) {
    CellGrid grid;
    grid.moveTo(c.column, c.row);
    EXPECT_EQ(grid.cursorColumn(), c.expectedColumn) << c.column << "," << c.row;
    EXPECT_EQ(grid.cursorRow(), c.expectedRow) << c.column << "," << c.row;
  }
}

TEST(CellGrid, AtClampsOutsideCoordinates) {
  CellGrid grid;
  EXPECT_EQ(&grid.at(0, -3), &grid.at(1, 1));
  EXPECT_EQ(&grid.at(200, 30), &grid.at(80, 25));
}

// The rows of a set, in order.
std::vector<int> rowsOf(const RowSet& rows) {
  std::vector<int> numbers;
  for (int row = 1; row <= kRows; ++row) {
    if (rows.test(static_cast<std::size_t>(row - 1))) numbers.push_back(row);
  }
  return numbers;
}

std::vector<int> everyRow() {
  std::vector<int> rows;
  for (int row = 1; row <= kRows; ++row) rows.push_back(row);
  return rows;
}

struct WriteCase {
  const char* name;
  std::function<void(CellGrid&)> change;
  std::vector<int> marked;
};

// What an encoder may skip rests on this: every way to a cell marks its
// row; moving the cursor and choosing a colour mark none.
TEST(CellGrid, MarksTheRowsItWrites) {
  const WriteCase cases[] = {
      {"cursor and colour", [](CellGrid& g) { g.moveTo(9, 9); g.setAttribute(0x1E); g.carriageReturn(); g.backspace(); }, {}},
      {"line feed above the bottom", [](CellGrid& g) { g.moveTo(3, 24); g.lineFeed(); }, {}},
      {"a glyph", [](CellGrid& g) { g.moveTo(5, 3); g.put('a'); }, {3}},
      {"a glyph at column 80", [](CellGrid& g) { g.moveTo(80, 3); g.put('a'); }, {3}},
      {"the same row twice", [](CellGrid& g) { g.moveTo(5, 3); g.put('a'); g.moveTo(5, 3); g.put('b'); }, {3}},
      {"a cell through at()", [](CellGrid& g) { g.at(1, 9) = Cell{'z', 0x4F}; }, {9}},
      {"a cell put back as it was", [](CellGrid& g) { const Cell was = g.at(7, 11); g.at(7, 11) = was; }, {11}},
      {"clear to the end of a line", [](CellGrid& g) { g.moveTo(40, 7); g.clearToEndOfLine(); }, {7}},
      {"a blank over three rows", [](CellGrid& g) { g.blank(70, 4, 10, 6); }, {4, 5, 6}},
      {"a blank backwards", [](CellGrid& g) { g.blank(10, 6, 70, 4); }, {}},
      {"a glyph at the last cell", [](CellGrid& g) { g.moveTo(80, 25); g.put('!'); }, everyRow()},
      {"a line feed at the bottom", [](CellGrid& g) { g.moveTo(1, 25); g.lineFeed(); }, everyRow()},
      {"clear", [](CellGrid& g) { g.clear(); }, everyRow()},
      {"another grid assigned", [](CellGrid& g) { g = letteredRows(); }, everyRow()},
  };
  for (const WriteCase& c : cases) {
    CellGrid grid = letteredRows();
    grid.resetRowsWritten();
    c.change(grid);
    EXPECT_EQ(rowsOf(grid.rowsWritten()), c.marked) << c.name;
  }
}

TEST(CellGrid, ANewGridAndACopyHaveEveryRowMarked) {
  CellGrid grid;
  EXPECT_EQ(rowsOf(grid.rowsWritten()), everyRow());
  grid.resetRowsWritten();
  const CellGrid copy = grid;
  EXPECT_EQ(rowsOf(copy.rowsWritten()), everyRow());
  // Bookkeeping only: the two still hold the same screen.
  EXPECT_EQ(copy, grid);
}

}  // namespace
}  // namespace lorvex::ansi
