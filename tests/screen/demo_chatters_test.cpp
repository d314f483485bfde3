// The demo chatters: each picture leaves empty exactly where its definition
// puts the windows, the names and the clock, and keeps off rows 24 and 25.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ansi/ansi_interpreter.h"
#include "chatter/chatter_line_reader.h"
#include "door/screen/chat_screen_parts.h"
#include "tests/screen/screen_fixture.h"

namespace lorvex::testing {
namespace {

// Reads each demo definition and picture from the source tree and checks their raw bytes before
// using them. The definition is then parsed and the picture painted into a cell grid, and every
// area the door will draw in is compared with the cells of that grid. The widths of the name
// fields need a running door, so that part comes last, inside one.
std::string demoFile(const std::string& name) {
  std::ifstream file(std::string(LORVEX_SOURCE_DIR) + "/demo/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

::testing::AssertionResult blankArea(const ansi::CellGrid& grid, int left, int top, int right, int bottom,
                                     std::uint8_t background) {
  // All four edges are included. Only the background bits (0x70) of the attribute count: for a
  // background of 0x10 a space in 0x1F passes, while one in 0x07 fails. The first cell that fails
  // ends the search and is named in the message.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const ansi::Cell& cell = grid.at(column, row);
      if (cell.glyph != ' ' || (cell.attribute & 0x70) != (background & 0x70)) {
        return ::testing::AssertionFailure() << "cell (" << column << ", " << row << ") is not blank: "
                                             << int{cell.glyph} << " in " << std::hex << int{cell.attribute};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class DemoChatterTest : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(DemoChatterTest, DefinitionMatchesTheEmptyAreasOfThePicture) {
  const std::string number = std::to_string(GetParam());
  const std::string cfg = demoFile("LORVEX" + number + ".CFG");
  const std::string ans = demoFile("LORVEX" + number + ".ANS");
  ASSERT_FALSE(cfg.empty());
  ASSERT_FALSE(ans.empty());

  std::size_t lines = 0;
  // Each search resumes behind the pair just found. With the check that the file ends in CR LF,
  // the count means 27 complete lines.
  for (std::size_t at = cfg.find("\r\n"); at != std::string::npos; at = cfg.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 27u);
  EXPECT_EQ(cfg.substr(cfg.size() - 2), "\r\n");
  // The SAUCE record is the last 128 bytes, with a ^Z right before it. The ASSERT keeps the
  // subtractions below from wrapping around on a shorter file.
  ASSERT_GE(ans.size(), 129u);
  EXPECT_EQ(ans[ans.size() - 129], '\x1a');
  EXPECT_EQ(ans.substr(ans.size() - 128, 7), "SAUCE00");

  std::istringstream in(cfg);
  ChatterDef def;
  readChatterDef(in, def);
  EXPECT_EQ(def.FileVersion, 21);
  ansi::CellGrid picture;
  ansi::paintAnsi(picture, ans);
  EXPECT_TRUE(blankArea(picture, 1, 24, 80, 25, 0x00)) << "rows 24 and 25 belong to the door";

  for (const ChatterRect& w : def.Window) {
    EXPECT_TRUE(w.Left >= 1 && w.Left < w.Right && w.Right <= 79 && w.Top >= 1 && w.Top <= w.Bottom &&
                w.Bottom <= 23);
    EXPECT_TRUE(blankArea(picture, w.Left, w.Top, w.Right, w.Bottom, def.LowerColor));
    // blankArea ignores the foreground, so the full attribute is compared here, at the window's
    // first cell.
    EXPECT_EQ(picture.at(w.Left, w.Top).attribute, def.LowerColor);
  }
  const ChatterRect& a = def.Window[0];
  const ChatterRect& b = def.Window[1];
  // Two windows are apart when one ends before the other begins, across or down. Sharing a single
  // column or row counts as overlap.
  EXPECT_TRUE(a.Right < b.Left || b.Right < a.Left || a.Bottom < b.Top || b.Bottom < a.Top) << "windows overlap";

  if (def.ClockColumn != 0) {
    // The clock is five columns wide, hence the + 4. Its first cell gives the background the other
    // four must share.
    EXPECT_TRUE(blankArea(picture, def.ClockColumn, def.ClockRow, def.ClockColumn + 4, def.ClockRow,
                          picture.at(def.ClockColumn, def.ClockRow).attribute));
  }
  // A first name column of 0 switches both names off, so there is no field left to check.
  if (def.NameColumn[0] == 0) return;
  inDoor([&](Door& door) {
    for (std::size_t i = 0; i < 2; ++i) {
      // With true, the width is what the field reserves, not what today's name fills, so the
      // picture must have room for longer names too.
      const int reserved = TemplateWidth(door, def.NameTemplate[i], true);
      EXPECT_LE(def.NameColumn[i] + reserved - 1, 80);
      EXPECT_TRUE(blankArea(picture, def.NameColumn[i], def.NameRow[i], def.NameColumn[i] + reserved - 1,
                            def.NameRow[i], picture.at(def.NameColumn[i], def.NameRow[i]).attribute));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Lorvex, DemoChatterTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace lorvex::testing
