/*
 * Drives CellGrid directly, without escape sequences: cursor moves, glyphs, scrolling, blanking
 * and the record of written cells. The current attribute applies to glyphs and blanks written
 * after it is set, and the cursor stays within 80 by 25. Marks of written cells pile up until
 * resetWritten, so a test of them resets first, makes its change and then reads them. Many tests
 * start from letteredRows, where a scroll shows as every letter moving up one row.
 */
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
      // Row 25 gets 'Y'. The attribute stays 0x07, which later tests use to tell old cells from
      // newly blanked ones.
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

// The wrap happens at once: the cursor is already at column 1 of row 4 after the put, rather than
// waiting at column 80 for the next glyph.
TEST(CellGrid, PutAtColumn80PlacesTheGlyphAndWraps) {
  CellGrid grid;
  grid.setAttribute(0x1E);
  grid.moveTo(80, 3);
  grid.put('X');
  EXPECT_EQ(grid.at(80, 3), (Cell{'X', 0x1E}));
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.cursorRow(), 4);
}

// The glyph is stored before the scroll, so "!" ends at column 80 of row 24. The row that comes in
// at the bottom is blanked in the current attribute, 0x4F.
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
  // From row 24 this only moves down; the next line feed, from row 25, is the one that scrolls.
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

// The cursor's own cell is included: from column 5, 76 cells are blanked, while columns 1 to 4
// keep both glyph and attribute.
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
  // The first backspace reached column 1, so this one has nowhere to go and must leave the cursor
  // there.
  grid.backspace();
  EXPECT_EQ(grid.cursorColumn(), 1);
  EXPECT_EQ(grid.rowText(1), filled('A'));
}

struct MoveCase {
  int column, row, expectedColumn, expectedRow;
};

// Column and row are clamped separately: -7,12 becomes 1,12 and keeps its valid row.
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

// Comparing addresses shows that at() returns a reference to the nearest edge cell itself, so a
// write through it changes that cell.
TEST(CellGrid, AtClampsOutsideCoordinates) {
  CellGrid grid;
  EXPECT_EQ(&grid.at(0, -3), &grid.at(1, 1));
  EXPECT_EQ(&grid.at(200, 30), &grid.at(80, 25));
}

// The cells marked, row by row with each row's columns ("3:5-5 9:1-1"), or
// "every cell".
std::string writtenOf(const WrittenCells& written) {
  const WrittenCells& all = WrittenCells::everything();
  // Both the row set and the column spans must match: a grid with a mark in each row need not have
  // every column marked.
  if (written.rows == all.rows && written.columns == all.columns) return "every cell";
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    // Rows count from 1 but the bits from 0, so row 3 is bit 2.
    if (!written.rows.test(static_cast<std::size_t>(row - 1))) continue;
    const ColumnSpan span = written.columnsOf(row);
    if (!text.empty()) text += ' ';
    text += std::to_string(row) + ":" + std::to_string(span.first) + "-" + std::to_string(span.last);
  }
  return text;
}

// The std::function lets lambdas, each of its own type, share one table; marked is the text
// writtenOf should give.
struct WriteCase {
  const char* name;
  std::function<void(CellGrid&)> change;
  std::string marked;
};

// What an encoder may skip rests on this: every way to a cell marks it, with
// the columns of its row between the first and the last written; moving the
// cursor and choosing a colour mark none.
TEST(CellGrid, MarksTheCellsItWrites) {
  // A row keeps one span, so writing columns 5, 60 and 30 gives 5-60, unwritten columns between
  // them included. A blank from 70,4 to 10,6 follows reading order: the end of row 4, all of row
  // 5, the start of row 6. With its end before its start it does nothing. A scroll changes the
  // place of every row, so it marks every cell. Access through at() marks even when the value
  // stays the same.
  const WriteCase cases[] = {
      {"cursor and colour", [](CellGrid& g) { g.moveTo(9, 9); g.setAttribute(0x1E); g.carriageReturn(); g.backspace(); }, ""},
      {"line feed above the bottom", [](CellGrid& g) { g.moveTo(3, 24); g.lineFeed(); }, ""},
      {"a glyph", [](CellGrid& g) { g.moveTo(5, 3); g.put('a'); }, "3:5-5"},
      {"a glyph at column 80", [](CellGrid& g) { g.moveTo(80, 3); g.put('a'); }, "3:80-80"},
      {"the same cell twice", [](CellGrid& g) { g.moveTo(5, 3); g.put('a'); g.moveTo(5, 3); g.put('b'); }, "3:5-5"},
      {"cells of a row apart", [](CellGrid& g) { for (const int column : {5, 60, 30}) { g.moveTo(column, 3); g.put('a'); } }, "3:5-60"},
      {"a cell through at()", [](CellGrid& g) { g.at(1, 9) = Cell{'z', 0x4F}; }, "9:1-1"},
      {"a cell put back as it was", [](CellGrid& g) { const Cell was = g.at(7, 11); g.at(7, 11) = was; }, "11:7-7"},
      {"a cell off the screen", [](CellGrid& g) { g.at(99, 30) = Cell{'z', 0x4F}; }, "25:80-80"},
      {"clear to the end of a line", [](CellGrid& g) { g.moveTo(40, 7); g.clearToEndOfLine(); }, "7:40-80"},
      {"a blank over three rows", [](CellGrid& g) { g.blank(70, 4, 10, 6); }, "4:70-80 5:1-80 6:1-10"},
      {"a blank backwards", [](CellGrid& g) { g.blank(10, 6, 70, 4); }, ""},
      {"a glyph at the last cell", [](CellGrid& g) { g.moveTo(80, 25); g.put('!'); }, "every cell"},
      {"a line feed at the bottom", [](CellGrid& g) { g.moveTo(1, 25); g.lineFeed(); }, "every cell"},
      {"clear", [](CellGrid& g) { g.clear(); }, "every cell"},
      {"another grid assigned", [](CellGrid& g) { g = letteredRows(); }, "every cell"},
  };
  for (const WriteCase& c : cases) {
    CellGrid grid = letteredRows();
    // The new grid comes with every cell marked; without the reset each case would read "every
    // cell".
    grid.resetWritten();
    c.change(grid);
    EXPECT_EQ(writtenOf(grid.written()), c.marked) << c.name;
  }
}

TEST(CellGrid, ANewGridAndACopyHaveEveryCellMarked) {
  CellGrid grid;
  EXPECT_EQ(writtenOf(grid.written()), "every cell");
  grid.resetWritten();
  EXPECT_EQ(writtenOf(grid.written()), "");
  // The source has no marks at this point, so those of the copy cannot have been carried over from
  // it.
  const CellGrid copy = grid;
  EXPECT_EQ(writtenOf(copy.written()), "every cell");
  // Bookkeeping only: the two still hold the same screen.
  EXPECT_EQ(copy, grid);
}

}  // namespace
}  // namespace lorvex::ansi
