/*
 * Checks how the preview draws the name templates and the clock on a screen in memory.
 * TemplateWidth counts a template's columns, either for the widest names or for the sample names,
 * and DrawPreview needs both counts to align a sample in the field kept for the widest. The tests
 * then follow colours from one template to the next, and text up to and past the screen's edge.
 */
#include "editor/preview.h"

#include <gtest/gtest.h>

#include "editor/chatter_file.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::Desk;
using testing::glyphsAt;

struct WidthCase {
  std::string nameTemplate;
  int widest;
  int preview;
};

class TemplateWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(TemplateWidthTest, CountsTheColumnsOnScreen) {
  EXPECT_EQ(GetParam().widest, TemplateWidth(GetParam().nameTemplate, true));
  EXPECT_EQ(GetParam().preview, TemplateWidth(GetParam().nameTemplate, false));
}

// A macro counts 26 columns at its widest and colour codes count none, so the first template is 26
// + 2 brackets = 28, and 14 + 2 = 16 with the sample name. The unknown ~q still counts 26 at its
// widest but nothing in the preview. The last case, 10 x 26 = 260, would not fit in a byte.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateWidthTest,
                         ::testing::Values(WidthCase{"@X09[@X0B~s@X09]", 28, 16}, WidthCase{"@X09[@X0B~u@X09]", 28, 18},
                                           WidthCase{"~S~U", 52, 10}, WidthCase{"@@~q", 28, 2},
                                           WidthCase{"ab~", 2, 2}, WidthCase{"@", 0, 0}, WidthCase{"@Xz", 3, 3},
                                           WidthCase{"~s~s~s~s~s~s~s~s~s~s", 260, 140}));

ChatterDef defaults() {
  ChatterDef chatter;
  applyChatterDefaults(chatter, 1);
  return chatter;
}

struct AlignCase {
  std::uint8_t align;
  int start;
};

class PreviewAlignmentTest : public ::testing::TestWithParam<AlignCase> {};

// The default sysop template at column 10: 28 columns reserved, 16 shown.
TEST_P(PreviewAlignmentTest, PlacesTheSysopNameInItsField) {
  ChatterDef chatter = defaults();
  chatter.NameColumn[0] = 10;
  chatter.NameRow[0] = 4;
  chatter.NameAlign[0] = GetParam().align;
  Desk desk;
  DrawPreview(desk.unit, chatter);
  const int start = GetParam().start;
  EXPECT_EQ("[Vandelhimbrick]", glyphsAt(desk.screen(), start, 4, 16));
  EXPECT_EQ(0x09, desk.screen().at(start, 4).attribute);
  EXPECT_EQ(0x0B, desk.screen().at(start + 1, 4).attribute);
  EXPECT_EQ(0x09, desk.screen().at(start + 15, 4).attribute);
  EXPECT_EQ((ansi::Cell{}), desk.screen().at(start - 1, 4));
}

// The field has 28 - 16 = 12 spare columns. Align 0 starts at its left edge, 10; 1 puts all 12
// before the name, 22; 2 puts half of them there, 16.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewAlignmentTest,
                         ::testing::Values(AlignCase{0, 10}, AlignCase{1, 22}, AlignCase{2, 16}));

TEST(Preview, NamesOffAndNoClockDrawNothing) {
  ChatterDef chatter = defaults();
  // Column 0 for the sysop name turns off both names, even though the user name has column 40.
  chatter.NameColumn = {0, 40};
  Desk desk;
  DrawPreview(desk.unit, chatter);
  EXPECT_TRUE(testing::sameCells(ansi::CellGrid{}, desk.screen()));
}

TEST(Preview, TheUserNameFollowsInTheAttributeTheSysopTemplateLeft) {
  ChatterDef chatter = defaults();
  chatter.NameColumn = {1, 30};
  chatter.NameTemplate = {"@X1Ds", "u"};
  Desk desk;
  DrawPreview(desk.unit, chatter);
  EXPECT_EQ((ansi::Cell{'u', 0x1D}), desk.screen().at(30, 1));
}

TEST(Preview, TheClockAtColumn76EndsInColumn80) {
  ChatterDef chatter = defaults();
  chatter.ClockColumn = 76;
  chatter.ClockRow = 5;
  chatter.ClockColor = 0x1E;
  chatter.ColonColor = 0x8C;
  Desk desk;
  DrawPreview(desk.unit, chatter);
  EXPECT_EQ("22:04", glyphsAt(desk.screen(), 76, 5, 5));
  EXPECT_EQ(0x1E, desk.screen().at(76, 5).attribute);
  EXPECT_EQ(0x8C, desk.screen().at(78, 5).attribute);
  EXPECT_EQ(0x1E, desk.screen().at(80, 5).attribute);
}

TEST(RenderTemplate, WritesSamplesAndAtSignsAtTheCursor) {
  Desk desk;
  desk.console.moveTo(3, 2);
  desk.console.setAttribute(0x07);
  // ~q draws nothing, while "@z" and the last "@" are no colour codes and are written as they are.
  // The 13 characters fill columns 3 to 15 and leave the cursor at 16.
  RenderTemplate(desk.unit, "@X1F~U~q@z~S@");
  EXPECT_EQ("Quillox@zZEK@", glyphsAt(desk.screen(), 3, 2, 13));
  EXPECT_EQ(0x1F, desk.screen().at(15, 2).attribute);
  EXPECT_EQ(16, desk.console.column());
}

// 39 macros fit the 78 characters the editor lets a template have, and their
// preview runs on past the last cell of the screen.
TEST(DrawPreview, ANameRunningPastTheLastCellScrollsNothing) {
  Desk desk;
  ChatterDef chatter = defaults();
  chatter.NameColumn = {1, 1};
  chatter.NameRow = {1, 23};
  std::string manyNames;
  // The sample name has 16 letters, so 39 of them need 624 cells, where rows 23 to 25 have only
  // 240. The cursor must stop in the last cell; a scroll would carry off the sysop name on row 1.
  for (int i = 0; i < 39; ++i) manyNames += "~u";
  chatter.NameTemplate[1] = manyNames;
  DrawPreview(desk.unit, chatter);
  EXPECT_EQ("[Vandelhimbrick]", glyphsAt(desk.screen(), 1, 1, 16));
  EXPECT_EQ("Pelburtonsquavey", glyphsAt(desk.screen(), 1, 23, 16));
  EXPECT_EQ("Pelburtonsquavey", glyphsAt(desk.screen(), 17, 23, 16));
  EXPECT_EQ(80, desk.console.column());
  EXPECT_EQ(25, desk.console.row());
}

}  // namespace
}  // namespace lorvex::editor
