/*
 * Checks the 80 by 25 text console, the channel that plays screen files on it, and the mapping of
 * cursor shapes. Each console test drives a Desk, whose grid can be inspected at once, while its
 * sink receives a frame when a key is read. Console and channel write to the same grid and move
 * the same cursor, but each keeps its own attribute.
 */
#include "editor/console/console.h"

#include <gtest/gtest.h>

#include "editor/console/cursor_shape.h"
#include "editor/screen_file_channel.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::Desk;
using testing::glyphsAt;

// Direct cells are numbered from 0 along the rows: 80 + 4 is row 2, column 5. The grid has 80 * 25
// = 2000 cells, so -1 and 2000 lie just outside and must change nothing, which the comparison of
// the full screen confirms.
TEST(Console, DirectCellsLeaveCursorAndAttributeAlone) {
  Desk desk;
  desk.console.moveTo(10, 3);
  desk.console.setAttribute(0x1E);
  desk.console.writeCell(80 + 4, 'k', 0x4F);
  desk.console.writeCell(-1, 'x', 0x4F);
  desk.console.writeCell(2000, 'x', 0x4F);
  ansi::CellGrid expected;
  expected.at(5, 2) = {'k', 0x4F};
  EXPECT_TRUE(testing::sameCells(expected, desk.screen()));
  EXPECT_EQ(10, desk.console.column());
  EXPECT_EQ(3, desk.console.row());
  EXPECT_EQ(0x1E, desk.console.attribute());
}

TEST(Console, TheStreamWrapsAtColumn80AndScrollsPastRow25) {
  Desk desk;
  desk.console.setAttribute(0x1E);
  desk.console.moveTo(79, 24);
  // The literal is split because "c" is a hex digit and would otherwise be read as part of the \x
  // escape.
  desk.console.write("ab\x1b" "c");
  EXPECT_EQ((ansi::Cell{'a', 0x1E}), desk.screen().at(79, 24));
  EXPECT_EQ((ansi::Cell{0x1B, 0x1E}), desk.screen().at(1, 25));  // shown, not obeyed
  desk.console.moveTo(80, 25);
  desk.console.write("z");
  // Filling the last cell scrolls at once: z, written in row 25, is already in row 24, and the
  // cursor waits at column 1 of row 25.
  EXPECT_EQ((ansi::Cell{'z', 0x1E}), desk.screen().at(80, 24));
  EXPECT_EQ((ansi::Cell{'a', 0x1E}), desk.screen().at(79, 23));
  EXPECT_EQ(1, desk.console.column());
  EXPECT_EQ(25, desk.console.row());
}

TEST(Console, ReadingAKeyShowsTheScreenFirst) {
  Desk desk("q");
  desk.console.write("hi");
  desk.console.setCursorShape(kCursorHidden);
  EXPECT_EQ('q', desk.console.readKey());
  ASSERT_EQ(1U, desk.sink.frames.size());
  EXPECT_EQ("hi", glyphsAt(desk.sink.frames[0], 1, 1, 2));
  EXPECT_EQ(kCursorHidden, desk.sink.shapes[0]);
  // The script is used up, and an empty nextKey() means that input has ended.
  EXPECT_THROW(desk.console.readKey(), InputClosed);
}

TEST(ScreenFileChannel, KeepsItsOwnAttributeAndSharesTheCursor) {
  Desk desk;
  ScreenFileChannel channel(desk.console);
  desk.console.setAttribute(0x1E);
  // ANSI numbers red 1 but the PC attribute has it as 4, hence 0x04 below.
  channel.send("\x1b[31mA");
  EXPECT_EQ((ansi::Cell{'A', 0x04}), desk.screen().at(1, 1));
  EXPECT_EQ(0x1E, desk.console.attribute());
  EXPECT_EQ(2, desk.console.column());
  desk.console.write("b");
  channel.send("C\x1b[");  // a sequence cut between two sends goes on in the next
  channel.send("5;10H");
  EXPECT_EQ((ansi::Cell{'b', 0x1E}), desk.screen().at(2, 1));
  EXPECT_EQ((ansi::Cell{'C', 0x04}), desk.screen().at(3, 1));
  EXPECT_EQ(10, desk.console.column());
  EXPECT_EQ(5, desk.console.row());
}

struct LookCase {
  std::uint16_t shape;
  CursorLook look;
};

class CursorLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(CursorLookTest, ShowsTheBiosShape) { EXPECT_EQ(GetParam().look, cursorLook(GetParam().shape)); }

// The last row is a raw value: its high byte 0x26 has bit 5 set, which turns the cursor off in the
// BIOS convention.
INSTANTIATE_TEST_SUITE_P(Cases, CursorLookTest,
                         ::testing::Values(LookCase{kCursorNormal, CursorLook::kUnderline},
                                           LookCase{kCursorBlock, CursorLook::kBlock},
                                           LookCase{kCursorHidden, CursorLook::kHidden},
                                           LookCase{0x2607, CursorLook::kHidden}));

}  // namespace
}  // namespace lorvex::editor
