/*
 * Checks the interactive editors for windows, colours, clock and names, each run headless on a
 * Desk. A test scripts keys, lets the editor change a ChatterDef that starts from the defaults,
 * then checks the changed fields and often a recorded frame. The scripts must hold enough keys to
 * leave each nested prompt, because reading past their end throws. Frames are recorded as keys are
 * read, so frame 0 is the screen before the first key and the last is the one the final key
 * answered.
 */
#include "ansi/pc_keys.h"
#include "editor/field_editors.h"

#include <gtest/gtest.h>

#include "editor/chatter_file.h"
#include "editor/screen_text.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::Desk;
using testing::ext;
using testing::glyphsAt;

// The starting values for chatter 1. Many expected results below are these defaults plus the
// scripted steps, so a changed default shifts them.
ChatterDef defaults() {
  ChatterDef chatter;
  applyChatterDefaults(chatter, 1);
  return chatter;
}

// An untouched grid, so a cell an editor did not draw equals a default ansi::Cell.
const ansi::CellGrid kBackground;

struct CornerCase {
  std::string name;
  Corner corner;
  std::string keys;
  ChatterRect after;
};

class MoveCornerTest : public ::testing::TestWithParam<CornerCase> {};

// The sysop's window starts at (3,2) - (50,8).
TEST_P(MoveCornerTest, StaysOnScreenAndNeverCrossesTheOtherCorner) {
  const CornerCase c = GetParam();
  Desk desk(c.keys + "\r");
  ChatterDef chatter = defaults();
  MoveCorner(desk.unit, kBackground, chatter, 0, c.corner);
  EXPECT_EQ(c.after, chatter.Window[0]);
  // Nothing is left over, so the editor ended on the Enter and not before it.
  EXPECT_EQ(0U, desk.keys.left());
}

// The upper left corner starts in column 3, so 47 steps right bring it onto column 50, that of the
// other corner, and a 48th changes nothing. The lower right corner starts in row 8: seven steps up
// would reach row 1 but stop at row 2, the window's top. Thirty steps down stop at row 23, and
// forty right stop at column 79. A window may thus shrink to one row or column, but never turns
// inside out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveCornerTest,
    ::testing::Values(CornerCase{"OntoTheRightColumn", Corner::kUpperLeft, ext(ansi::kScanRight, 47), {50, 2, 50, 8}},
                      CornerCase{"OneStepFurther", Corner::kUpperLeft, ext(ansi::kScanRight, 48), {50, 2, 50, 8}},
                      CornerCase{"DownPastTheBottom", Corner::kUpperLeft, ext(ansi::kScanDown, 10), {3, 8, 50, 8}},
                      CornerCase{"UpPastTheTop", Corner::kLowerRight, ext(ansi::kScanUp, 7), {3, 2, 50, 2}},
                      CornerCase{"LeftPastTheLeft", Corner::kLowerRight, ext(ansi::kScanLeft, 60), {3, 2, 3, 8}},
                      CornerCase{"Row23AtMost", Corner::kLowerRight, ext(ansi::kScanDown, 30), {3, 2, 50, 23}},
                      CornerCase{"Column79AtMost", Corner::kLowerRight, ext(ansi::kScanRight, 40), {3, 2, 79, 8}},
                      CornerCase{"TheTopLeftCell", Corner::kUpperLeft, ext(ansi::kScanUp, 5) + ext(ansi::kScanLeft, 5),
                                 {1, 1, 50, 8}},
                      CornerCase{"OtherKeysDoNothing", Corner::kUpperLeft, "x" + ext(ansi::kScanDelete), {3, 2, 50, 8}}),
    [](const ::testing::TestParamInfo<CornerCase>& param) { return param.param.name; });

// Index 1 is the user's window, which covers (3,12) to (50,18) by default. The U in both corner
// cells and the blank at column 51 show that the sample text fills the window exactly.
TEST(MoveCorner, ShowsTheWindowTheHintAndTheCorners) {
  Desk desk("\r");
  ChatterDef chatter = defaults();
  MoveCorner(desk.unit, kBackground, chatter, 1, Corner::kLowerRight);
  const ansi::CellGrid& shown = desk.sink.frames[0];
  EXPECT_EQ(CenterText("Use cursor keys to move, [ENTER] to confirm", 79, ' '), glyphsAt(shown, 1, 24, 79));
  EXPECT_EQ(0x4F, shown.at(1, 24).attribute);
  EXPECT_EQ((ansi::Cell{'U', 0x07}), shown.at(3, 12));
  EXPECT_EQ((ansi::Cell{'U', 0x07}), shown.at(50, 18));
  EXPECT_EQ((ansi::Cell{}), shown.at(51, 18));
  EXPECT_EQ((ansi::Cell{}), shown.at(3, 8));  // the other window is not drawn
  EXPECT_EQ("(3,12) - (50,18)", glyphsAt(shown, 1, 25, 16));
}

TEST(WindowEditor, ReachesEitherCornerOfEitherWindow) {
  // The first Enter of each run confirms the corner, the next leaves the choice of corner, and the
  // last of the script leaves the editor. One step up takes the user's bottom row from 18 to 17,
  // and one step right takes the sysop's left column from 3 to 4.
  Desk desk("u" + std::string("L") + ext(ansi::kScanUp) + "\r\r" + "S" + "U" + ext(ansi::kScanRight) + "\r\r\r");
  ChatterDef chatter = defaults();
  WindowEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ((ChatterRect{3, 12, 50, 17}), chatter.Window[1]);
  EXPECT_EQ((ChatterRect{4, 2, 50, 8}), chatter.Window[0]);
  EXPECT_EQ((ansi::Cell{'S', 0x07}), desk.sink.frames[0].at(3, 2));
  EXPECT_EQ((ansi::Cell{'U', 0x07}), desk.sink.frames[0].at(3, 12));
}

struct PickCase {
  std::string name;
  PickerRows rows;
  std::uint8_t before;
  std::string keys;
  std::uint8_t after;
};

class ColorPickerTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(ColorPickerTest, KeepsTheChoiceInsideThePalette) {
  const PickCase c = GetParam();
  Desk desk(c.keys + "\r");
  ChatterDef chatter = defaults();
  chatter.RestColor = c.before;
  // The picker is told which colour to edit by a pointer to member, so one routine serves each of
  // the colour fields.
  ColorPicker(desk.unit, chatter, &ChatterDef::RestColor, c.rows);
  EXPECT_EQ(c.after, chatter.RestColor);
}

// Left and right change the low four bits, the foreground, and up and down the high four, the
// background. With eight rows ten steps down from 0x07 stop at 0x77. A colour that already blinks,
// 0x8F, lies below those rows: down leaves it there and up brings it to 0x7F. With sixteen rows
// 0x87 can go down to 0xF7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorPickerTest,
    ::testing::Values(
        PickCase{"RightAtForeground15", PickerRows::kEight, 0x7F, ext(ansi::kScanRight), 0x7F},
        PickCase{"DownAtBackground7", PickerRows::kEight, 0x7F, ext(ansi::kScanDown), 0x7F},
        PickCase{"DownNeverBlinks", PickerRows::kEight, 0x07, ext(ansi::kScanDown, 10), 0x77},
        PickCase{"LeftAndUpStopAtZero", PickerRows::kEight, 0x00, ext(ansi::kScanLeft) + ext(ansi::kScanUp), 0x00},
        PickCase{"BlinkingComesBackUp", PickerRows::kEight, 0x8F, ext(ansi::kScanDown) + ext(ansi::kScanUp), 0x7F},
        PickCase{"SixteenRowsReachBlink", PickerRows::kSixteen, 0x87, ext(ansi::kScanDown, 10), 0xF7},
        PickCase{"SixteenRowsAcross", PickerRows::kSixteen, 0x00, ext(ansi::kScanRight, 20) + ext(ansi::kScanDown), 0x1F}),
    [](const ::testing::TestParamInfo<PickCase>& param) { return param.param.name; });

// Inside the frame, column 32 is foreground 0 and row 5 is background 0. Cell (35,7) is therefore
// foreground 3 on background 2, or 0x23. The choice 0x1E sits at (32 + 14, 5 + 1) = (46,6), and
// its marker has bit 0x80 flipped, which gives 0x9E.
TEST(ColorPicker, EightRowsShowFramePaletteMarkerAndSample) {
  Desk desk("\r");
  ChatterDef chatter = defaults();
  chatter.UpperColor = 0x1E;
  ColorPicker(desk.unit, chatter, &ChatterDef::UpperColor, PickerRows::kEight);
  const ansi::CellGrid& shown = desk.sink.frames[0];
  EXPECT_EQ((ansi::Cell{0xDA, 0x0F}), shown.at(31, 4));
  EXPECT_EQ((ansi::Cell{0xC4, 0x0F}), shown.at(47, 13));
  EXPECT_EQ((ansi::Cell{0xD9, 0x0F}), shown.at(48, 13));
  EXPECT_EQ((ansi::Cell{0xB3, 0x0F}), shown.at(48, 12));
  EXPECT_EQ((ansi::Cell{'X', 0x23}), shown.at(35, 7));
  EXPECT_EQ((ansi::Cell{0xFE, 0x9E}), shown.at(46, 6));
  EXPECT_EQ((ansi::Cell{'S', 0x1E}), shown.at(1, 25));
}

// Column 39 is foreground 7 and row 13 is background 8, so the default is 0x87. Flipping bit 0x80
// for the marker gives 0x07 here, so the marker differs from its surroundings in the blinking half
// as well.
TEST(ColorPicker, SixteenRowsMarkTheDefaultColonColourAt39And13) {
  Desk desk("\r");
  ChatterDef chatter = defaults();
  ColorPicker(desk.unit, chatter, &ChatterDef::ColonColor, PickerRows::kSixteen);
  const ansi::CellGrid& shown = desk.sink.frames[0];
  EXPECT_EQ((ansi::Cell{0xFE, 0x07}), shown.at(39, 13));
  EXPECT_EQ((ansi::Cell{'X', 0xF0}), shown.at(32, 20));
  EXPECT_EQ((ansi::Cell{0xC0, 0x0F}), shown.at(31, 21));
  EXPECT_EQ((ansi::Cell{}), shown.at(1, 25));  // no sample line
}

TEST(WriteSample, ColoursEachCharacterByItsClass) {
  Desk desk;
  ChatterDef chatter = defaults();
  chatter.UpperColor = 1;
  chatter.LowerColor = 2;
  chatter.DigitsColor = 3;
  chatter.PunctColor = 4;
  chatter.RestColor = 5;
  // One character or more of each class: a, Z, 9, then four punctuation marks. "#", "@", the space
  // and the non-ASCII byte 0xED all fall to RestColor.
  WriteSample(desk.unit, chatter, "aZ9!,.:#@ \xED");
  const std::vector<std::uint8_t> expected = {2, 1, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i], desk.screen().at(static_cast<int>(i) + 1, 1).attribute) << i;
  }
}

// One step right takes the lower-case colour from 0x07 to 0x08, and one step down takes the digits
// from 0x0E to 0x1E. The upper-case colour must stay as it was.
TEST(ColorEditor, PicksTheClassThatWasAskedFor) {
  Desk desk("l" + ext(ansi::kScanRight) + "\r" + "D" + ext(ansi::kScanDown) + "\r\r");
  ChatterDef chatter = defaults();
  ColorEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(0x08, chatter.LowerColor);
  EXPECT_EQ(0x1E, chatter.DigitsColor);
  EXPECT_EQ(15, chatter.UpperColor);
}

// Column 0 stands for no clock, so choosing a position has to supply a visible column, while a row
// set earlier is kept.
TEST(ClockEditor, PositionTurnsTheClockOnAtColumn1AndKeepsItsRow) {
  Desk desk("P\r\r");
  ChatterDef chatter = defaults();
  chatter.ClockRow = 5;
  ClockEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(1, chatter.ClockColumn);
  EXPECT_EQ(5, chatter.ClockRow);
}

// The clock takes five cells, so from column 76 it ends at 80 with its colon at 78. Ten steps from
// 70 would reach 80 and are held at 76.
TEST(ClockEditor, RightStopsAtColumn76WithTheLastDigitInColumn80) {
  Desk desk("P" + ext(ansi::kScanRight, 10) + ext(ansi::kScanDown, 30) + "\r\r");
  ChatterDef chatter = defaults();
  chatter.ClockColumn = 70;
  ClockEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(76, chatter.ClockColumn);
  EXPECT_EQ(23, chatter.ClockRow);
  // The last frame belongs to the Enter that leaves the editor. The one before it was shown for
  // the Enter that confirms the position, with the clock at its final place.
  const ansi::CellGrid& moved = desk.sink.frames[desk.sink.frames.size() - 2];
  EXPECT_EQ((ansi::Cell{'4', 15}), moved.at(80, 23));
  EXPECT_EQ((ansi::Cell{':', 0x87}), moved.at(78, 23));
}

// The colon goes from 0x87 to 0x97, a step within the blinking backgrounds that an eight-row
// picker could not make. The digits go from 15 to 14, and N then sets the column to 0.
TEST(ClockEditor, NoClockAndTheSixteenRowPickers) {
  Desk desk("c" + ext(ansi::kScanDown) + "\r" + "d" + ext(ansi::kScanLeft) + "\rn\r");
  ChatterDef chatter = defaults();
  chatter.ClockColumn = 9;
  ClockEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(0x97, chatter.ColonColor);
  EXPECT_EQ(14, chatter.ClockColor);
  EXPECT_EQ(0, chatter.ClockColumn);
}

// The sysop's column starts at 30 and ends at 1, so N must have cleared it before P turned the
// names on again. The user's column stays at 40, although it is the one being positioned.
TEST(NameEditor, NoNamesThenPositionOfTheUserTurnsNamesOnWithTheSysopAtColumn1) {
  Desk desk("NPU\r\r");
  ChatterDef chatter = defaults();
  chatter.NameColumn[0] = 30;
  NameEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(1, chatter.NameColumn[0]);
  EXPECT_EQ(40, chatter.NameColumn[1]);
}

// A default template is 28 cells wide, a 26-cell name between two brackets, so the last column it
// can start in is 80 - 28 + 1 = 53.
TEST(NameEditor, DefaultTemplatesStartAtColumn53AtMost) {
  Desk desk("PS" + ext(ansi::kScanRight, 80) + ext(ansi::kScanDown, 3) + "\r\r");
  ChatterDef chatter = defaults();
  NameEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(53, chatter.NameColumn[0]);
  EXPECT_EQ(4, chatter.NameRow[0]);
  const ansi::CellGrid& moved = desk.sink.frames[desk.sink.frames.size() - 2];
  EXPECT_EQ(std::string(28, 'X'), glyphsAt(moved, 53, 4, 28));
  EXPECT_EQ(0x0F, moved.at(80, 4).attribute);
}

struct TemplateCase {
  std::string name;
  std::uint8_t column;
  std::string keys;  // typed into the line editor
  std::string templateAfter;
  std::uint8_t columnAfter;
};

class TemplateStepTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateStepTest, MovesTheFieldLeftOnlyAsFarAsItMust) {
  const TemplateCase c = GetParam();
  Desk desk("TU" + c.keys + "\r\r");
  ChatterDef chatter = defaults();
  // The sysop's name is on at column 1, so the names count as shown and just the user's column
  // varies.
  chatter.NameColumn = {1, c.column};
  NameEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(c.templateAfter, chatter.NameTemplate[1]);
  EXPECT_EQ(c.columnAfter, chatter.NameColumn[1]);
}

// Appending ~U widens the field from 28 to 54 cells, so it must start at 80 - 54 + 1 = 27. A
// narrower field keeps its column. Four names need 104 cells, more than a row, and the column
// stops at 1 instead of going below it. End comes first where text is to be appended, since a
// character typed at once replaces the old template, as "x" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateStepTest,
    ::testing::Values(TemplateCase{"LongerMovesLeft", 53, ext(ansi::kScanEnd) + "~U", "@X09[@X0B~u@X09]~U", 27},
                      TemplateCase{"ShorterStays", 20, "x", "x", 20},
                      TemplateCase{"EscapeKeepsTemplateAndColumn", 53, "~s~s\x1b", "@X09[@X0B~u@X09]", 53},
                      TemplateCase{"WiderThanTheScreenKeepsColumn1", 40, "~s~s~s~s", "~s~s~s~s", 1}),
    [](const ::testing::TestParamInfo<TemplateCase>& param) { return param.param.name; });

TEST(NameEditor, TheTemplateLegendFillsRow24) {
  Desk desk("TS\x1b\r");
  ChatterDef chatter = defaults();
  NameEditor(desk.unit, kBackground, chatter);
  // T and S take frames 0 and 1, so frame 2 is the line editor waiting for its first key.
  const ansi::CellGrid& editing = desk.sink.frames[2];
  EXPECT_EQ("~s Sysop name  ~S Sysop alias  ~u User name  ~U User alias  @Xaa Attribute aa   ", editing.rowText(24));
  // The codes and their explanations differ in colour: @Xaa begins at column 61 and its text at
  // column 66.
  EXPECT_EQ(0x0E, editing.at(61, 24).attribute);
  EXPECT_EQ(0x07, editing.at(66, 24).attribute);
  EXPECT_EQ("@X09[@X0B~s@X09]", glyphsAt(editing, 1, 25, 16));
  EXPECT_EQ(0x70, editing.at(1, 25).attribute);
}

TEST(NameEditor, AlignmentAndWhichNameTakeOnlyTheirLetters) {
  // Enter, Escape and x are ignored until u names the user, and Enter and Escape again until c
  // picks the alignment. The literal is split before "c", which would otherwise extend the hex
  // escape.
  Desk desk("A\r\x1bxu\r\x1b" "c" "\r");
  ChatterDef chatter = defaults();
  NameEditor(desk.unit, kBackground, chatter);
  EXPECT_EQ(2, chatter.NameAlign[1]);
  EXPECT_EQ(0, chatter.NameAlign[0]);
  EXPECT_EQ(0U, desk.keys.left());
}

// The answer is the index into the per-person arrays such as Window and NameColumn, and either
// case of the letter is accepted.
TEST(AskWhichName, SysopIsZeroUserIsOne) {
  Desk sysop("s");
  Desk user("U");
  EXPECT_EQ(0, AskWhichName(sysop.unit));
  EXPECT_EQ(1, AskWhichName(user.unit));
}

}  // namespace
}  // namespace lorvex::editor
