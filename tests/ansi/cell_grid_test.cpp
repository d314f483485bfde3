#include "ansi/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace lorvex::ansi
