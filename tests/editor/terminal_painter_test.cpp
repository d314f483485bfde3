/*
 * Checks the exact bytes the painter sends for a CellGrid. A painter remembers the frame it sent
 * last, so several tests paint once to set that base and then compare the second output, which
 * holds just the changes. A frame hides the cursor first and shows it again at the end unless the
 * shape asked for is hidden.
 */
#include "editor/console/terminal_painter.h"

#include <gtest/gtest.h>

namespace lorvex::editor {
namespace {

TEST(TerminalPainter, FirstFrameClearsAndSendsEveryCellInUtf8) {
  ansi::CellGrid grid;
  grid.at(1, 1) = {0xC9, 0x1E};
  grid.at(2, 1) = {0x1B, 0x07};
  TerminalPainter painter(ansi::Charset::utf8);
  const std::string out = painter.paint(grid, kCursorHidden);
  // A match at 0 compares the start of the output only. Glyph 0x1B goes out as the arrow U+2190,
  // since the raw byte would begin an escape sequence.
  EXPECT_EQ(0U, out.find("\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;93;44m\xE2\x95\x94\x1b[0;37;40m\xE2\x86\x90 "));
  EXPECT_EQ(std::string::npos, out.find("\x1b[?25h"));
}

TEST(TerminalPainter, LaterFramesSendOnlyWhatChanged) {
  ansi::CellGrid grid;
  TerminalPainter painter(ansi::Charset::utf8);
  painter.paint(grid, kCursorHidden);
  grid.at(40, 10) = {'Z', 0x4F};
  grid.at(41, 10) = {'z', 0x4F};
  grid.moveTo(3, 25);
  EXPECT_EQ("\x1b[?25l\x1b[10;40H\x1b[0;97;41mZz\x1b[25;3H\x1b[?25h\x1b[4 q", painter.paint(grid, kCursorNormal));
  EXPECT_EQ("\x1b[?25l\x1b[25;3H\x1b[?25h\x1b[2 q", painter.paint(grid, kCursorBlock));
}

TEST(TerminalPainter, PositionsAfreshAfterColumn80) {
  ansi::CellGrid grid;
  TerminalPainter painter(ansi::Charset::utf8);
  painter.paint(grid, kCursorHidden);
  grid.at(80, 3) = {'a', 0x07};
  grid.at(1, 4) = {'b', 0x07};
  grid.moveTo(1, 1);
  // The b follows the a in reading order but still gets its own position, because terminals differ
  // in where the cursor stands after column 80. No colour is sent: 0x07 is still set from the
  // first frame.
  EXPECT_EQ("\x1b[?25l\x1b[3;80Ha\x1b[4;1Hb\x1b[1;1H", painter.paint(grid, kCursorHidden));
}

// On a terminal of 25 rows that wraps at once, the last cell would scroll.
TEST(TerminalPainter, WritesTheLastCellWithAutowrapOff) {
  ansi::CellGrid grid;
  TerminalPainter painter(ansi::Charset::utf8);
  painter.paint(grid, kCursorHidden);
  grid.at(80, 25) = {'z', 0x07};
  grid.moveTo(1, 1);
  EXPECT_EQ("\x1b[?25l\x1b[25;80H\x1b[?7lz\x1b[?7h\x1b[1;1H", painter.paint(grid, kCursorHidden));
}

TEST(TerminalPainter, ACp437TerminalGetsSingleBytesAndLookAlikesForControls) {
  ansi::CellGrid grid;
  grid.at(1, 1) = {0xC9, 0x1E};
  grid.at(2, 1) = {0x1B, 0x07};
  grid.at(3, 1) = {0x7F, 0x07};
  grid.at(4, 1) = {0x00, 0x07};
  grid.at(5, 1) = {0x82, 0x07};
  TerminalPainter painter(ansi::Charset::cp437);
  const std::string out = painter.paint(grid, kCursorHidden);
  // 0x1B becomes <, 0x7F becomes ^ and 0 a space; 0x82 goes through as it is.
  EXPECT_EQ(0U, out.find("\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;1;33;44m\xC9\x1b[0;37;40m<^ \x82 "));
}

struct SgrCase {
  std::uint8_t attribute;
  ansi::Charset charset;
  std::string sgr;
};

class SgrTest : public ::testing::TestWithParam<SgrCase> {};

// The low four bits pick the foreground, bits 4 to 6 the background, and bit 7 blinks. PC and ANSI
// swap the numbers of blue and red: 0x61 is 1 on 6, sent as 34 and 43. Bright 0x1E is 93 in UTF-8,
// but bold plus 33 in code page 437.
TEST_P(SgrTest, MapsPcColoursToAnsi) {
  EXPECT_EQ(GetParam().sgr, sgrOfAttribute(GetParam().attribute, GetParam().charset));
}

constexpr auto kUtf8 = ansi::Charset::utf8;
constexpr auto kCp437 = ansi::Charset::cp437;

INSTANTIATE_TEST_SUITE_P(
    Cases, SgrTest,
    ::testing::Values(SgrCase{0x07, kUtf8, "\x1b[0;37;40m"}, SgrCase{0x1E, kUtf8, "\x1b[0;93;44m"},
                      SgrCase{0x87, kUtf8, "\x1b[0;37;40;5m"}, SgrCase{0x4F, kUtf8, "\x1b[0;97;41m"},
                      SgrCase{0x61, kUtf8, "\x1b[0;34;43m"}, SgrCase{0x08, kUtf8, "\x1b[0;90;40m"},
                      SgrCase{0x07, kCp437, "\x1b[0;37;40m"}, SgrCase{0x1E, kCp437, "\x1b[0;1;33;44m"},
                      SgrCase{0x8F, kCp437, "\x1b[0;1;37;40;5m"}, SgrCase{0x61, kCp437, "\x1b[0;34;43m"}));

}  // namespace
}  // namespace lorvex::editor
