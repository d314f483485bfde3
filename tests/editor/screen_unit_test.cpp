/*
 * Feeds scripted keys to the screen routines and compares the cells, cursor and attribute they
 * leave on an 80 by 25 screen. A Desk takes its keys as one string; desk.unit runs the routine,
 * desk.screen() holds the result and desk.keys.left() tells whether the keys were used up.
 * desk.sink keeps a frame and a cursor shape per key read, so a test can also look at the screen
 * between keys.
 */
#include "ansi/pc_keys.h"
#include "editor/screen_unit.h"

#include <gtest/gtest.h>

#include "editor/screen_text.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::Desk;
using testing::ext;
using testing::glyphsAt;

TEST(WriteAt, RunsOnIntoTheNextRowAndLeavesCursorAndAttributeAlone) {
  Desk desk;
  desk.console.moveTo(5, 7);
  desk.console.setAttribute(0x1E);
  // Columns 79 and 80 take a and b, so c has to go on in column 1 of row 2.
  desk.unit.WriteAt(79, 1, 0x4F, "abc");
  EXPECT_EQ((ansi::Cell{'a', 0x4F}), desk.screen().at(79, 1));
  EXPECT_EQ((ansi::Cell{'b', 0x4F}), desk.screen().at(80, 1));
  EXPECT_EQ((ansi::Cell{'c', 0x4F}), desk.screen().at(1, 2));
  EXPECT_EQ(5, desk.console.column());
  EXPECT_EQ(7, desk.console.row());
  EXPECT_EQ(0x1E, desk.console.attribute());
}

TEST(WriteAt, EmptyTextAndCellsOffTheScreenChangeNothing) {
  Desk desk;
  desk.unit.WriteAt(10, 10, 0x4F, "");
  desk.unit.WriteAt(80, 25, 0x4F, "");
  desk.unit.WriteAt(79, 25, 0x4F, "xyz");  // the "z" would be past the last cell
  // A default grid equals an untouched screen, so comparing whole grids makes a stray write in
  // some other cell fail too.
  ansi::CellGrid expected;
  expected.at(79, 25) = {'x', 0x4F};
  expected.at(80, 25) = {'y', 0x4F};
  EXPECT_TRUE(testing::sameCells(expected, desk.screen()));
}

TEST(FillBox, OneCellBoxFillsExactlyOneCell) {
  Desk desk;
  // Both corners belong to the box, so equal corners give a box of one cell and not an empty one.
  desk.unit.FillBox(10, 12, 10, 12, '#', 0x1F);
  ansi::CellGrid expected;
  expected.at(10, 12) = {'#', 0x1F};
  EXPECT_TRUE(testing::sameCells(expected, desk.screen()));
}

struct CenterCase {
  std::size_t length;
  std::uint8_t width;
  std::size_t before;
  std::size_t after;
};

class CenterTextTest : public ::testing::TestWithParam<CenterCase> {};

// The pad before the text is half the free width, rounded down: 80 - 47 = 33 free columns give 16
// before and 17 after, and an empty text in width 3 gets 1 and 2.
TEST_P(CenterTextTest, PutsTheOddPadOnTheRight) {
  const CenterCase c = GetParam();
  const std::string text(c.length, 't');
  EXPECT_EQ(std::string(c.before, '.') + text + std::string(c.after, '.'), CenterText(text, c.width, '.'));
}

INSTANTIATE_TEST_SUITE_P(Cases, CenterTextTest,
                         ::testing::Values(CenterCase{47, 80, 16, 17}, CenterCase{43, 79, 18, 18},
                                           CenterCase{0, 3, 1, 2}, CenterCase{5, 5, 0, 0}));

TEST(CenterText, CutsATextLongerThanTheWidth) { EXPECT_EQ("abc", CenterText("abcdef", 3, ' ')); }

TEST(NumberTexts, ConvertBothWays) {
  EXPECT_EQ("-32768", IntToText(-32768));
  EXPECT_EQ("0", IntToText(0));
  EXPECT_EQ(12, TextToInt("12"));
  EXPECT_EQ(0, TextToInt(""));
  EXPECT_EQ(std::string(3, 'x'), Replicate('x', 3));
}

struct InputCase {
  std::string keys;
  std::string result;
  std::string fieldCells;  // the two field cells afterwards
};

class InputFieldTest : public ::testing::TestWithParam<InputCase> {};

// Prompt at (1, 24); the field starts at column 23.
TEST_P(InputFieldTest, ReturnsTypedTextOrTheDefault) {
  const InputCase c = GetParam();
  Desk desk(c.keys);
  // The prompt takes 22 columns from column 1, which puts the field at 23. The field is drawn in
  // 0x1E and the prompt in 0x0F; the 2 is the width of the field.
  const std::string result = desk.unit.InputField(1, 24, 0x1E, 0x0F, "1", "Enter new chatter # : ", 2, "0123456789");
  EXPECT_EQ(c.result, result);
  EXPECT_EQ(c.fieldCells, glyphsAt(desk.screen(), 23, 24, 2));
  EXPECT_EQ(0x1E, desk.screen().at(24, 24).attribute);
  EXPECT_EQ((ansi::Cell{'E', 0x0F}), desk.screen().at(1, 24));
  EXPECT_EQ(0U, desk.keys.left());
}

// Backspacing over the 5 leaves two filler cells, yet Enter still returns the default 1, which is
// not drawn again. A third digit does not fit the width of 2; letters, arrow keys and a backspace
// at the start of the field change nothing.
INSTANTIATE_TEST_SUITE_P(Cases, InputFieldTest,
                         ::testing::Values(InputCase{"\r", "1", "1\xF9"}, InputCase{"5\r", "5", "5\xF9"},
                                           InputCase{"5\b\r", "1", "\xF9\xF9"}, InputCase{"123\r", "12", "12"},
                                           InputCase{"a" + ext(ansi::kScanUp) + "7\r", "7", "7\xF9"},
                                           InputCase{"\b\b9\r", "9", "9\xF9"}));

TEST(InputField, CursorStandsWhereTheNextCharacterGoes) {
  Desk desk("4\r");
  desk.unit.InputField(1, 24, 0x1E, 0x0F, "1", "Enter new chatter # : ", 2, "0123456789");
  // One frame per key read: the first is taken before the 4, the second before Enter.
  ASSERT_EQ(2U, desk.sink.frames.size());
  EXPECT_EQ(23, desk.sink.frames[0].cursorColumn());
  EXPECT_EQ(24, desk.sink.frames[1].cursorColumn());
}

struct ColoredCase {
  std::string text;
  std::vector<ansi::Cell> cells;  // written from (1, 1)
  std::uint8_t attributeAfter;
};

class WriteColoredTest : public ::testing::TestWithParam<ColoredCase> {};

TEST_P(WriteColoredTest, WritesCellsAndLeavesTheAttribute) {
  const ColoredCase c = GetParam();
  Desk desk;
  desk.console.setAttribute(0x07);
  desk.unit.WriteColored(c.text);
  ansi::CellGrid expected;
  for (std::size_t i = 0; i < c.cells.size(); ++i) expected.at(static_cast<int>(i) + 1, 1) = c.cells[i];
  EXPECT_TRUE(testing::sameCells(expected, desk.screen()));
  EXPECT_EQ(static_cast<int>(c.cells.size()) + 1, desk.console.column());
  EXPECT_EQ(c.attributeAfter, desk.console.attribute());
}

// @X with two digits sets the attribute for what follows, @@ writes one @, and an @ before another
// character is dropped. For @Xe1 the sum is 16 x (101 - 55) + 1 = 737, and 737 - 512 = 225, which
// is 0xE1. These codes take no column.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteColoredTest,
    ::testing::Values(ColoredCase{" @X02(@X0A", {{' ', 0x07}, {'(', 0x02}}, 0x0A},
                      ColoredCase{"@@", {{'@', 0x07}}, 0x07}, ColoredCase{"@q", {{'q', 0x07}}, 0x07},
                      ColoredCase{"@X1Fa@Xe1", {{'a', 0x1F}}, 0xE1},  // 16 x ('e' - 55) + 1, modulo 256
                      ColoredCase{"ab@X", {{'a', 0x07}, {'b', 0x07}}, 0x07}));

struct EditCase {
  std::string name;
  std::string text;
  std::uint8_t limit;
  std::string keys;
  // 0 when Enter ends the edit, 1 when Escape does.
  int result;
  std::string textAfter;
};

class EditLineTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditLineTest, EditsAsTheKeysSay) {
  const EditCase c = GetParam();
  Desk desk(c.keys);
  std::string text = c.text;
  EXPECT_EQ(c.result, desk.unit.EditLine(1, 25, text, c.limit, 0x1E, 0x70, 0x13, 255));
  EXPECT_EQ(c.textAfter, text);
  EXPECT_EQ(0U, desk.keys.left());
}

const std::string kIns = ext(ansi::kScanInsert);
const std::string kEnd = ext(ansi::kScanEnd);

// Typing starts out inserting, with the cursor behind the text, and Ins switches to overwriting.
// The first character typed replaces an untouched text, unless a cursor key came before it. In
// OverwriteInside, End and three Lefts put the cursor after abc, so X and Y replace d and e. A
// text at its limit refuses even a character that would overwrite.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditLineTest,
    ::testing::Values(
        EditCase{"UntouchedIsReplaced", "hello", 40, "xy\r", 0, "xy"},
        EditCase{"LeftThenTypeInserts", "hello", 40, ext(ansi::kScanLeft) + "x\r", 0, "hellxo"},
        EditCase{"HomeThenTypeInserts", "hello", 40, ext(ansi::kScanHome) + "x\r", 0, "xhello"},
        EditCase{"RightKeepsText", "hello", 40, ext(ansi::kScanRight) + "!\r", 0, "hello!"},
        EditCase{"LimitDropsThe41st", "", 40, std::string(41, 'a') + "\r", 0, std::string(40, 'a')},
        EditCase{"LimitDropsThe41stOverwriting", "", 40, kIns + std::string(41, 'a') + "\r", 0, std::string(40, 'a')},
        EditCase{"OverwriteInside", "abcdef", 40, kEnd + ext(ansi::kScanLeft, 3) + kIns + "XY\r", 0, "abcXYf"},
        EditCase{"OverwriteAtEndAppends", "abc", 40, kEnd + kIns + "de\r", 0, "abcde"},
        EditCase{"FullTextDropsInsert", "abcd", 4, kEnd + ext(ansi::kScanLeft) + "x\r", 0, "abcd"},
        EditCase{"FullTextDropsOverwrite", "abcd", 4, kEnd + ext(ansi::kScanLeft) + kIns + "x\r", 0, "abcd"},
        EditCase{"BackspaceAtStart", "abc", 40, ext(ansi::kScanHome) + "\b\r", 0, "abc"},
        EditCase{"DelAtEnd", "abc", 40, kEnd + ext(ansi::kScanDelete) + "\r", 0, "abc"},
        EditCase{"DelInside", "abc", 40, ext(ansi::kScanHome) + ext(ansi::kScanDelete) + "\r", 0, "bc"},
        EditCase{"BackspaceKeepsUntouched", "abc", 40, "\bx\r", 0, "x"},
        EditCase{"EscapeKeepsText", "abc", 40, kEnd + "zz\b\x1b", 1, "abc"},
        EditCase{"ControlsNeverEnter", "abc", 40, kEnd + "\n\x1a\x01" + "d\r", 0, "abcd"}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return param.param.name; });

TEST(EditLine, FillerCoversOneCellMoreThanTheLimit) {
  Desk desk("\x1b");
  std::string text;
  desk.unit.EditLine(1, 25, text, 40, 0x1E, 0x70, 0x13, 255);
  ASSERT_EQ(1U, desk.sink.frames.size());
  const ansi::CellGrid& shown = desk.sink.frames[0];
  EXPECT_EQ(std::string(41, '\xB1'), glyphsAt(shown, 1, 25, 41));
  EXPECT_EQ(0x13, shown.at(41, 25).attribute);
  EXPECT_EQ((ansi::Cell{}), shown.at(42, 25));
  EXPECT_EQ(kCursorNormal, desk.sink.shapes[0]);
}

TEST(EditLine, ShowsUntouchedThenTypedTextAndTheCursorShapeOfTheMode) {
  Desk desk(kEnd + kIns + "\r");
  std::string text = "ab";
  desk.unit.EditLine(3, 25, text, 5, 0x1E, 0x70, 0x13, 255);
  // A screen before each key read: 0 and End, 0 and Ins, Enter.
  ASSERT_EQ(5U, desk.sink.frames.size());
  // Frame 2 is the first after End is complete: the text has changed from the untouched colour
  // 0x70 to 0x1E, and the cursor stands at 3 + 2 = 5. Frame 4 is the first after Ins, hence the
  // block.
  EXPECT_EQ((ansi::Cell{'a', 0x70}), desk.sink.frames[0].at(3, 25));
  EXPECT_EQ((ansi::Cell{'a', 0x1E}), desk.sink.frames[2].at(3, 25));
  EXPECT_EQ(5, desk.sink.frames[2].cursorColumn());
  EXPECT_EQ(kCursorNormal, desk.sink.shapes[2]);
  EXPECT_EQ(kCursorBlock, desk.sink.shapes[4]);
}

TEST(EditLine, EnterCutsToTheCallersCapacity) {
  Desk desk("abcdefgh\r");
  std::string text;
  // The limit of 10 lets all eight letters in; the capacity of 5 cuts them when Enter hands the
  // text back.
  desk.unit.EditLine(1, 25, text, 10, 0x1E, 0x70, 0x13, 5);
  EXPECT_EQ("abcde", text);
}

// A hand-edited template may hold 80 characters: on row 25 it reaches the
// last cell of the screen, which must not scroll the picture away.
TEST(EditLine, ATextToTheLastCellOfTheScreenScrollsNothing) {
  // Left comes as two reads, so four reads in all give four frames. It moves the cursor before the
  // z, and the backspace then removes the last a: 80 characters become 78 a's and the z.
  Desk desk(ext(ansi::kScanLeft) + "\b\r");
  // Marks in rows 1 and 24 would move up if a write to row 25 scrolled the screen.
  desk.unit.WriteAt(1, 1, 0x07, "picture");
  desk.unit.WriteAt(1, 24, 0x07, "legend");
  std::string text = std::string(79, 'a') + "z";
  EXPECT_EQ(0, desk.unit.EditLine(1, 25, text, 78, 0x1E, 0x70, 0x13, 80));
  EXPECT_EQ(std::string(78, 'a') + "z", text);
  ASSERT_EQ(4U, desk.sink.frames.size());
  for (const ansi::CellGrid& frame : desk.sink.frames) {
    EXPECT_EQ("picture", glyphsAt(frame, 1, 1, 7));
    EXPECT_EQ("legend", glyphsAt(frame, 1, 24, 6));
  }
  const ansi::CellGrid& whole = desk.sink.frames[0];
  EXPECT_EQ(std::string(79, 'a') + "z", whole.rowText(25));
  EXPECT_EQ((ansi::Cell{'z', 0x70}), whole.at(80, 25));
  // Behind 80 characters the cursor would belong in column 81, so it is held at the last column.
  EXPECT_EQ(80, whole.cursorColumn());
  EXPECT_EQ(25, whole.cursorRow());
  const ansi::CellGrid& shorter = desk.sink.frames[3];
  // The cell the shorter text gives up is painted as filler, or the old z would stay there.
  EXPECT_EQ(std::string(78, 'a') + "z\xB1", shorter.rowText(25));
  EXPECT_EQ(0x13, shorter.at(80, 25).attribute);
}

}  // namespace
}  // namespace lorvex::editor
