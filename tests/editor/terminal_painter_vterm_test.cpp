// What the painter sends, painted by libvterm: a terminal written by others.
#include <gtest/gtest.h>

#include "editor/console/terminal_painter.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::editor {
namespace {

using bbshost::testing::VtermScreen;

// Every glyph in every attribute somewhere, the last cell of the screen included.
ansi::CellGrid everyGlyph() {
  ansi::CellGrid grid;
  for (int i = 0; i < ansi::kColumns * ansi::kRows; ++i) {
    grid.at(i % ansi::kColumns + 1, i / ansi::kColumns + 1) =
        ansi::Cell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i * 7) % 256)};
  }
  grid.moveTo(10, 5);
  return grid;
}

class PainterOnVtermTest : public ::testing::TestWithParam<ansi::Charset> {};

TEST_P(PainterOnVtermTest, TheTerminalShowsTheCells) {
  TerminalPainter painter(GetParam());
  VtermScreen screen(GetParam());
  ansi::CellGrid grid = everyGlyph();
  screen.feed(painter.paint(grid, kCursorNormal));
  EXPECT_EQ("", describeDifferences(screen, grid, GetParam()));
  grid.at(80, 25) = {0xDB, 0x1E};
  grid.at(1, 1) = {'A', 0x4F};
  screen.feed(painter.paint(grid, kCursorNormal));
  EXPECT_EQ("", describeDifferences(screen, grid, GetParam()));
  EXPECT_EQ(10, screen.cursor().column);
  EXPECT_EQ(5, screen.cursor().row);
}

// Autowrap is off only for the last cell: the terminal wraps again after it.
TEST_P(PainterOnVtermTest, LeavesAutowrapOnAfterTheLastCell) {
  TerminalPainter painter(GetParam());
  VtermScreen screen(GetParam());
  ansi::CellGrid grid;
  grid.at(80, 25) = {'z', 0x07};
  screen.feed(painter.paint(grid, kCursorHidden));
  screen.feed("\x1b[1;80Hab");
  EXPECT_EQ('a', screen.cell(80, 1).glyph);
  EXPECT_EQ('b', screen.cell(1, 2).glyph);
  EXPECT_EQ('z', screen.cell(80, 25).glyph);
}

INSTANTIATE_TEST_SUITE_P(Charsets, PainterOnVtermTest, ::testing::Values(ansi::Charset::utf8, ansi::Charset::cp437),
                         [](const ::testing::TestParamInfo<ansi::Charset>& param) {
                           return param.param == ansi::Charset::utf8 ? "Utf8" : "Cp437";
                         });

}  // namespace
}  // namespace lorvex::editor
