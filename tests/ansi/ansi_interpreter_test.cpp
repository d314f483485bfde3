/*
 * Feeds byte strings to the ANSI interpreter and compares the CellGrid that results with what is
 * expected: cursor position, row text or cell attribute. Most of the tests go through paint, which
 * begins with a fresh grid, so a case depends on nothing but its own bytes. The erase test fills a
 * grid beforehand, and the Ctrl-Z and split tests drive an AnsiInterpreter by hand because they
 * need several feed calls on one interpreter. Rows and columns count from 1.
 */
#include "ansi/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ansi/cp437.h"

namespace lorvex::ansi {
namespace {

using namespace literals;

CellGrid paint(std::string_view bytes) {
  CellGrid grid;
  paintAnsi(grid, bytes);
  return grid;
}

// rowText gives the full 80 columns, so expected text has to be padded with these: "AB" needs
// blanks(78) after it.
std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Column comes first here, while the H sequence names the row first: "\x1B[10;20H" expects 20, 10.
struct CursorCase {
  const char* bytes;
  int column, row;
};

// A missing or zero parameter counts as 1, so "\x1B[0C" still moves from column 10 to 11. Tab
// stops lie 8 columns apart: seven letters leave the cursor at column 8 and a tab takes it to 9,
// but eight letters leave it at 9 and the tab goes on to 17. A line feed alone keeps the column.
TEST(AnsiInterpreter, MovesTheCursor) {
  const CursorCase cases[] = {
      {"\x1B[10;20H", 20, 10},
      {"\x1B[5;7f", 7, 5},
      {"\x1B[3H", 1, 3},
      {"\x1B[;5H", 5, 1},
      {"\x1B[5;5H\x1B[H", 1, 1},
      {"\x1B[0;0H", 1, 1},
      {"\x1B[10;10H\x1B[3A", 10, 7},
      {"\x1B[10;10H\x1B[A", 10, 9},
      {"\x1B[10;10H\x1B[4B", 10, 14},
      {"\x1B[10;10H\x1B[5C", 15, 10},
      {"\x1B[10;10H\x1B[0C", 11, 10},
      {"\x1B[10;10H\x1B[2D", 8, 10},
      {"abc\r", 1, 1},
      {"abc\n", 4, 2},
      {"abc\r\n", 1, 2},
      {"abc\b", 3, 1},
      {"\t", 9, 1},
      {"abcdefgh\t", 17, 1},
      {"abcdefg\t", 9, 1},
      {"a\ab", 3, 1},
  };
  for (const CursorCase& c : cases) {
    const CellGrid grid = paint(c.bytes);
    // The message leaves out the first byte, which is ESC in the sequence cases; the rest is
    // enough to tell which case failed.
    EXPECT_EQ(grid.cursorColumn(), c.column) << c.bytes + 1;
    EXPECT_EQ(grid.cursorRow(), c.row) << c.bytes + 1;
  }
}

// Moves past an edge stop at that edge, and the other coordinate is kept. The row of twenty nines
// is larger than 64 bits can hold and must still end as row 25, so reading the digits may not wrap
// round to a small or negative number.
TEST(AnsiInterpreter, ClampsTheCursorAtTheEdges) {
  const CursorCase cases[] = {
      {"\x1B[99;999H", 80, 25},
      {"\x1B[99999999999999999999;5H", 5, 25},
      {"\x1B[10;10H\x1B[20A", 10, 1},
      {"\x1B[10;10H\x1B[99B", 10, 25},
      {"\x1B[10;10H\x1B[999C", 80, 10},
      {"\x1B[10;10H\x1B[999D", 1, 10},
      {"\b", 1, 1},
      {"\x1B[1;79H\t\t", 80, 1},
      {"\x1B[25;1H\x1B[B", 1, 25},
  };
  for (const CursorCase& c : cases) {
    const CellGrid grid = paint(c.bytes);
    EXPECT_EQ(grid.cursorColumn(), c.column) << c.bytes + 1;
    EXPECT_EQ(grid.cursorRow(), c.row) << c.bytes + 1;
  }
}

struct TextCase {
  const char* name;
  // A std::string rather than a C string, because one case contains a zero byte that would
  // otherwise end the text.
  std::string bytes;
  std::string row1;
};

// An unknown sequence has to be swallowed up to its final byte: if "\x1B[5zA" were dropped only in
// part, its remains would be drawn before the A. In the tab case the cursor goes from column 1 to
// 9, so X replaces the "i" and the eight letters it passed stay.
TEST(AnsiInterpreter, DrawsGlyphsAndIgnoresWhatItDoesNotKnow) {
  const TextCase cases[] = {
      {"box glyphs", "╔═╗"_cp437, "\xC9\xCD\xBB"},
      {"controls as glyphs", std::string("\x01\x00\x7F\x04", 4), std::string("\x01\x00\x7F\x04", 4)},
      {"bell not shown", "a\ab", "ab"},
      {"backspace overwrites", "ab\bc", "ac"},
      {"tab erases nothing", "abcdefghij\r\tX", "abcdefghXj"},
      {"private mode ?7h", "\x1B[?7hA", "A"},
      {"private mode ?33h", "\x1B[?33hA", "A"},
      {"private mode =7h", "\x1B[=7hA", "A"},
      {"unknown final byte", "\x1B[5zA", "A"},
      {"intermediate byte", "\x1B[1 qA", "A"},
      {"ESC without bracket", "\x1BxA", "xA"},
      {"control cancels a sequence", "\x1B[5\rA", "A"},
  };
  for (const TextCase& c : cases) {
    // The subtraction is unsigned, so an expected row must not be longer than kColumns.
    const std::string expected = c.row1 + blanks(kColumns - c.row1.size());
    EXPECT_EQ(paint(c.bytes).rowText(1), expected) << c.name;
  }
}

// The attribute holds the foreground in bits 0 to 2, bright in bit 3, the background in bits 4 to
// 6 and blink in bit 7.
struct ColourCase {
  const char* bytes;
  std::uint8_t attribute;
};

// SGR numbers red 1 and blue 4, the attribute the other way round, so 31 gives 0x04 and 34 gives
// 0x01. Reverse is a state and not a one-time swap: 7;7 stays 0x70, and 7;31 puts the new red in
// the background, 0x40. For 34;43;7 the plain 0x61 becomes 0x16. Bright stays with the foreground
// half, so 1;7 gives 0x78.
TEST(AnsiInterpreter, SetsColoursWithSgr) {
  const ColourCase cases[] = {
      {"", 0x07},
      {"\x1B[30m", 0x00},
      {"\x1B[31m", 0x04},
      {"\x1B[32m", 0x02},
      {"\x1B[33m", 0x06},
      {"\x1B[34m", 0x01},
      {"\x1B[35m", 0x05},
      {"\x1B[36m", 0x03},
      {"\x1B[37m", 0x07},
      {"\x1B[41m", 0x47},
      {"\x1B[44m", 0x17},
      {"\x1B[46m", 0x37},
      {"\x1B[1;33m", 0x0E},
      {"\x1B[1;34;47m", 0x79},
      {"\x1B[1m\x1B[32m", 0x0A},
      {"\x1B[5;31m", 0x84},
      {"\x1B[7m", 0x70},
      {"\x1B[1;7m", 0x78},
      {"\x1B[34;43;7m", 0x16},
      {"\x1B[7;31m", 0x40},
      {"\x1B[7;7m", 0x70},
      {"\x1B[7;27m", 0x07},
      {"\x1B[27m", 0x07},
      {"\x1B[1;22m", 0x07},
      {"\x1B[5;25m", 0x07},
      {"\x1B[1;5;31;44;0m", 0x07},
      {"\x1B[31;44m\x1B[m", 0x07},
      {"\x1B[7m\x1B[0;31m", 0x04},
      {"\x1B[31;44;39m", 0x17},
      {"\x1B[31;44;49m", 0x04},
      {"\x1B[31;99m", 0x04},
      // only the first 16 parameters count
      {"\x1B[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;31m", 0x07},
  };
  for (const ColourCase& c : cases) {
    // Colour sequences change no cell by themselves; the X is drawn so that the attribute can be
    // read back.
    const CellGrid grid = paint(std::string(c.bytes) + "X");
    EXPECT_EQ(grid.at(1, 1), (Cell{'X', c.attribute})) << std::string_view(c.bytes).substr(1);
  }
}

// The erased span runs from first to last in reading order, both ends included; the cursor fields
// are its position afterwards.
struct EraseCase {
  const char* bytes;
  int firstColumn, firstRow, lastColumn, lastRow;
  int cursorColumn, cursorRow;
};

// Numbers the cells from 0 along the rows, so a span across several rows is one interval: (40,12)
// is 11 * 80 + 39 = 919 and (80,25) is 1999.
int readingIndex(int column, int row) { return (row - 1) * kColumns + column - 1; }

TEST(AnsiInterpreter, ErasesInTheCurrentColour) {
  const EraseCase cases[] = {
      {"\x1B[K", 40, 12, 80, 12, 40, 12},
      {"\x1B[0K", 40, 12, 80, 12, 40, 12},
      {"\x1B[1K", 1, 12, 40, 12, 40, 12},
      {"\x1B[2K", 1, 12, 80, 12, 40, 12},
      {"\x1B[J", 40, 12, 80, 25, 40, 12},
      {"\x1B[1J", 1, 1, 40, 12, 40, 12},
      {"\x1B[2J", 1, 1, 80, 25, 1, 1},
  };
  for (const EraseCase& c : cases) {
    CellGrid grid;
    for (int row = 1; row <= kRows; ++row) {
      // Only the glyph is set, so the attribute stays 0x07 and an untouched cell differs from an
      // erased one in both glyph and colour.
      for (int column = 1; column <= kColumns; ++column) grid.at(column, row).glyph = '#';
    }
    // The blue background is chosen after the fill, so just the erased cells can carry 0x17.
    paintAnsi(grid, std::string("\x1B[12;40H\x1B[44m") + c.bytes);
    const int first = readingIndex(c.firstColumn, c.firstRow);
    const int last = readingIndex(c.lastColumn, c.lastRow);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const int index = readingIndex(column, row);
        // Checking the cells outside the span too catches an erase that goes too far, not only one
        // that stops short.
        const Cell expected = (index >= first && index <= last) ? Cell{' ', 0x17} : Cell{'#', 0x07};
        ASSERT_EQ(grid.at(column, row), expected) << c.bytes + 1 << " at " << column << "," << row;
      }
    }
    EXPECT_EQ(grid.cursorColumn(), c.cursorColumn) << c.bytes + 1;
    EXPECT_EQ(grid.cursorRow(), c.cursorRow) << c.bytes + 1;
  }
}

TEST(AnsiInterpreter, WrapsAtColumn80) {
  // The 80 letters fill row 1 exactly; B goes to column 1 of row 2 and leaves the cursor at column
  // 2.
  const CellGrid grid = paint(std::string(kColumns, 'A') + "B");
  EXPECT_EQ(grid.rowText(1), std::string(kColumns, 'A'));
  EXPECT_EQ(grid.rowText(2), "B" + blanks(79));
  EXPECT_EQ(grid.cursorColumn(), 2);
  EXPECT_EQ(grid.cursorRow(), 2);
}

TEST(AnsiInterpreter, ScrollsPastRow25InTheCurrentColour) {
  // The 80 Z's fill row 25, which then moves up to 24 and pushes "top" off the screen. "!" lands
  // on the new row, whose blanks take the blue background.
  const CellGrid wrapped = paint("top\x1B[25;1H\x1B[44m" + std::string(kColumns, 'Z') + "!");
  EXPECT_EQ(wrapped.rowText(1), blanks(kColumns));
  EXPECT_EQ(wrapped.rowText(24), std::string(kColumns, 'Z'));
  EXPECT_EQ(wrapped.rowText(25), "!" + blanks(79));
  EXPECT_EQ(wrapped.at(80, 25), (Cell{' ', 0x17}));

  // "last" covers columns 5 to 8 of row 25. The line feed scrolls but does not return the
  // carriage, so the cursor stays at column 9.
  const CellGrid fed = paint("top\r\n\x1B[25;5H\x1B[41mlast\n");
  EXPECT_EQ(fed.rowText(1), blanks(kColumns));
  EXPECT_EQ(fed.rowText(24), blanks(4) + "last" + blanks(72));
  EXPECT_EQ(fed.at(1, 25), (Cell{' ', 0x47}));
  EXPECT_EQ(fed.cursorColumn(), 9);
  EXPECT_EQ(fed.cursorRow(), 25);
}

// There is one saved position: a second save replaces the first, clearing the screen leaves it
// alone, and a restore with nothing saved goes to 1,1.
TEST(AnsiInterpreter, SavesAndRestoresTheCursor) {
  const CursorCase cases[] = {
      {"\x1B[5;10H\x1B[s\x1B[20;70H\x1B[u", 10, 5},
      {"\x1B[5;10H\x1B[s\x1B[2J\x1B[u", 10, 5},
      {"\x1B[5;10H\x1B[s\x1B[7;1H\x1B[s\x1B[u", 1, 7},
      {"\x1B[20;70H\x1B[u", 1, 1},
  };
  for (const CursorCase& c : cases) {
    const CellGrid grid = paint(c.bytes);
    EXPECT_EQ(grid.cursorColumn(), c.column) << c.bytes + 1;
    EXPECT_EQ(grid.cursorRow(), c.row) << c.bytes + 1;
  }
}

TEST(AnsiInterpreter, StopsAtCtrlZ) {
  // The tail holds a clear and a line break, so any of it being interpreted would show in the rows
  // or the cursor.
  const std::string sauce = "SAUCE00Chat screen\x1B[2J\r\nmore";
  CellGrid grid;
  AnsiInterpreter interpreter(grid);
  interpreter.feed("\x1B[1;31mAB\x1A" + sauce);
  // The end has to outlast the feed call that met it, or C and D would be drawn.
  interpreter.feed("CD");
  EXPECT_TRUE(interpreter.ended());
  EXPECT_EQ(grid.rowText(1), "AB" + blanks(78));
  EXPECT_EQ(grid.rowText(2), blanks(kColumns));
  EXPECT_EQ(grid.cursorColumn(), 3);

  // Ctrl-Z ends the picture even inside a sequence. Had it merely cancelled the sequence, ";5H"
  // would be drawn as text and the cursor would stand at column 4.
  const CellGrid inSequence = paint("\x1B[3\x1A;5H");
  EXPECT_EQ(inSequence.cursorColumn(), 1);
  EXPECT_EQ(inSequence.cursorRow(), 1);
}

// A small screen with every kind of sequence, as a chatter picture might be.
std::string sampleScreen() {
  std::string screen = "\x1B[?7h\x1B[0;1;44;33m\x1B[2J";
  screen += "╔══════════╗\r\n"_cp437;
  screen += "\x1B[0m\x1B[5;10H\x1B[s\x1B[1;5;32;41mChat\tzone\x1B[u\x1B[2B\x1B[7mrev\x1B[27m";
  // Starting at column 75, six of the twenty glyphs fill row 24 and fourteen wrap onto row 25, so
  // the line feed after them scrolls.
  screen += "\x1B[12;70H\x1B[K\x1B[3D\x1B[1Kx\x1B[24;75H" + std::string(20, '\xB1') + "\n\x1B[=7h";
  screen += "\x1B[10;10H\x1B[1J\x1B[0J\x1B[99;99f\x1B[99A\x1B[5C\bend\x07\x1B[36;49mok";
  screen += std::string("\x1A") + "SAUCE00 picture";
  return screen;
}

TEST(AnsiInterpreter, PaintsTheSameWhereverTheFileIsSplit) {
  const std::string screen = sampleScreen();
  const CellGrid whole = paint(screen);
  // The cut runs from 0 to the full size, so an empty first feed and an empty second feed are
  // covered as well.
  for (std::size_t cut = 0; cut <= screen.size(); ++cut) {
    CellGrid grid;
    AnsiInterpreter interpreter(grid);
    interpreter.feed(std::string_view(screen).substr(0, cut));
    interpreter.feed(std::string_view(screen).substr(cut));
    ASSERT_EQ(grid, whole) << "split at byte " << cut;
  }
  CellGrid byteByByte;
  AnsiInterpreter interpreter(byteByByte);
  for (const char byte : screen) interpreter.feed(std::string_view(&byte, 1));
  EXPECT_EQ(byteByByte, whole);
  // Without this, an interpreter that drew nothing would pass the comparisons above.
  EXPECT_NE(whole, CellGrid());
}

// Pictures that fill whole rows turn line wrap off and end each row with
// CR LF; with wrap on they would come out double-spaced and scroll.
TEST(AnsiInterpreter, LineWrapOffKeepsGlyphsAtTheLastColumn) {
  struct WrapCase {
    const char* name;
    std::string bytes;
    std::string row1;
    std::string row2;
    std::string row25;
  };
  const std::string full(kColumns, 'A');
  // With wrap off, further glyphs overwrite column 80: "abcd" from column 78 leaves a, b and then
  // d in place of c. In the first two cases B reaches row 2; with wrap on, the 80th A would
  // already have moved the cursor there and CR LF would take B to row 3.
  const WrapCase cases[] = {
      {"ANSI.SYS wrap off", "\x1B[=7l" + full + "\r\nB", full, "B", ""},
      {"VT wrap off", "\x1B[?7l" + full + "\r\nB", full, "B", ""},
      {"wrap on again", "\x1B[=7l\x1B[=7h" + full + "B", full, "B", ""},
      {"last column overwritten", "\x1B[=7l\x1B[1;78Habcd", std::string(77, ' ') + "abd", "", ""},
      {"no scroll at the bottom", "top\x1B[?7l\x1B[25;1H" + full + "Z", "top", "", std::string(79, 'A') + "Z"},
      {"other private modes change nothing", "\x1B[?25l" + full + "B", full, "B", ""},
  };
  for (const WrapCase& c : cases) {
    const CellGrid grid = paint(c.bytes);
    const auto padded = [](const std::string& text) { return text + blanks(kColumns - text.size()); };
    EXPECT_EQ(grid.rowText(1), padded(c.row1)) << c.name;
    EXPECT_EQ(grid.rowText(2), padded(c.row2)) << c.name;
    EXPECT_EQ(grid.rowText(25), padded(c.row25)) << c.name;
  }
}

}  // namespace
}  // namespace lorvex::ansi
