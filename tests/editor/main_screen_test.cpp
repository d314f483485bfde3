/*
 * Runs the editor inside the test on a scripted string of keys and a scratch folder of screen
 * files, then checks what it painted, which chatter files it wrote and how it ended. Most tests go
 * through runEditor, whose frames are taken as keys are read: frames[0] is the screen before the
 * first key acts, and frames.back() the one before the last. The exit screen comes after the last
 * key, so it is read from the console once run() has returned. A script that does not leave by
 * Escape ends when its keys run out, which is an outcome of its own.
 */
#include <gtest/gtest.h>

#include "ansi/cp437.h"
#include "ansi/pc_keys.h"
#include "chatter/chatter_format.h"
#include "chatter/chatter_writer.h"
#include "editor/chatter_editor.h"
#include "editor/chatter_file.h"
#include "editor/screen_text.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::ext;
using testing::glyphsAt;
using testing::ScratchDirectory;

// A screen file that paints every cell light grey on blue and names itself on row 1.
std::string screenFile(int number) { return "\x1b[0;44m\x1b[2J\x1b[0mScreen " + std::to_string(number); }

void addScreens(const ScratchDirectory& dir, std::initializer_list<int> numbers) {
  for (const int n : numbers) dir.write(chatterFileName(n, ".ANS"), screenFile(n));
}

struct EditorRun {
  EditorOutcome outcome;
  std::vector<ansi::CellGrid> frames;  // the screen at every key read
  ansi::CellGrid last;                 // the screen at the end
  std::uint16_t lastShape = 0;
};

EditorRun runEditor(const ScratchDirectory& dir, const std::string& keys) {
  testing::Desk desk(keys);
  ChatterEditor editor(desk.console, dir.path());
  EditorRun run;
  run.outcome = editor.run();
  run.frames = desk.sink.frames;
  run.last = desk.console.grid();
  run.lastShape = desk.console.cursorShape();
  return run;
}

// The chatter number the main menu shows on row 25.
std::string shownNumber(const ansi::CellGrid& screen) { return glyphsAt(screen, 22, 25, 2); }

TEST(MainScreen, RightAtTheLastChatterSavesItAndShowsChatter1) {
  const ScratchDirectory dir;
  addScreens(dir, {1, 2, 3});
  // Two Rights lead from chatter 1 to 3. Down moves on as Right does: there is no LORVEX4.ANS, so
  // it saves chatter 3 and goes round to 1.
  const EditorRun run = runEditor(dir, ext(ansi::kScanRight, 2) + ext(ansi::kScanDown) + "\x1b");
  EXPECT_EQ(kExitSaved, run.outcome.exitCode);
  ASSERT_FALSE(run.frames.empty());
  EXPECT_EQ("Screen 1", glyphsAt(run.frames.back(), 1, 1, 8));
  EXPECT_EQ(" 1", shownNumber(run.frames.back()));
  EXPECT_TRUE(dir.exists("LORVEX3.CFG"));
  EXPECT_NE(std::string::npos, dir.read("LORVEX3.CFG").find("\r\nANSi #3\r\n"));
  EXPECT_FALSE(dir.exists("LORVEX4.CFG"));
}

TEST(MainScreen, LeftAtChatter1SavesAndStays) {
  const ScratchDirectory dir;
  addScreens(dir, {1, 2});
  // Up goes back as Left does, and neither goes round from chatter 1 to the last one.
  const EditorRun run = runEditor(dir, ext(ansi::kScanLeft) + ext(ansi::kScanUp) + "\x1b");
  EXPECT_EQ(" 1", shownNumber(run.frames.back()));
  EXPECT_TRUE(dir.exists("LORVEX1.CFG"));
}

struct NumberEntryCase {
  std::string name;
  std::string typed;
  bool twelveExists;
  std::string shown;
};

class ChatterNumberEntryTest : public ::testing::TestWithParam<NumberEntryCase> {};

// Starts at chatter 2, so that landing on 1 is seen.
TEST_P(ChatterNumberEntryTest, SelectsTheChatterOrChatter1) {
  const NumberEntryCase c = GetParam();
  const ScratchDirectory dir;
  addScreens(dir, {1, 2, 3});
  if (c.twelveExists) addScreens(dir, {12});
  const EditorRun run = runEditor(dir, ext(ansi::kScanRight) + "#" + c.typed + "\r\x1b");
  EXPECT_EQ(c.shown, shownNumber(run.frames.back()));
  // The number is two columns wide with a leading space. " 3" becomes "Screen 3", 7 + 1 = 8
  // columns, and "12" becomes "Screen 12", 7 + 2 = 9.
  EXPECT_EQ("Screen " + std::string(c.shown[0] == ' ' ? c.shown.substr(1) : c.shown),
            glyphsAt(run.frames.back(), 1, 1, 7 + (c.shown[0] == ' ' ? 1 : 2)));
  EXPECT_TRUE(dir.exists("LORVEX2.CFG"));
}

// An empty entry, a zero or a number without a screen file leads to chatter 1, not back to chatter
// 2. Twelve is reached by its own screen file alone, though 4 to 11 have none.
INSTANTIATE_TEST_SUITE_P(Cases, ChatterNumberEntryTest,
                         ::testing::Values(NumberEntryCase{"EnterAtOnce", "", false, " 1"},
                                           NumberEntryCase{"Zero", "0", false, " 1"},
                                           NumberEntryCase{"DoubleZero", "00", false, " 1"},
                                           NumberEntryCase{"Three", "3", false, " 3"},
                                           NumberEntryCase{"TwelveWithItsScreen", "12", true, "12"},
                                           NumberEntryCase{"TwelveWithoutItsScreen", "12", false, " 1"}),
                         [](const ::testing::TestParamInfo<NumberEntryCase>& param) { return param.param.name; });

TEST(MainScreen, NumberEntryPromptsOnRow24) {
  const ScratchDirectory dir;
  addScreens(dir, {1});
  const EditorRun run = runEditor(dir, "#\r\x1b");
  // frames[0] is the menu as # is read, frames[1] the prompt as Enter is read.
  const ansi::CellGrid& prompt = run.frames[1];
  EXPECT_EQ("Enter new chatter # : 1\xF9", glyphsAt(prompt, 1, 24, 24));
  EXPECT_EQ(0x0F, prompt.at(1, 24).attribute);
  // The prompt text fills columns 1 to 22. The number field is columns 23 and 24, here the 1 and
  // the fill character \xF9, and column 25 is blank again in light grey on black.
  EXPECT_EQ(0x1E, prompt.at(23, 24).attribute);
  EXPECT_EQ((ansi::Cell{' ', 0x07}), prompt.at(25, 24));
}

TEST(MainScreen, Row25ShowsTheChatterAndItsDescriptionThroughColumn79) {
  const ScratchDirectory dir;
  addScreens(dir, {1, 2, 3});
  const EditorRun run = runEditor(dir, ext(ansi::kScanRight, 2) + "\x1b");
  const ansi::CellGrid& menu = run.frames.back();
  const std::string text = "  Current chatter : # 3 (ANSi #3)";
  EXPECT_EQ(text + std::string(79 - text.size(), ' '), glyphsAt(menu, 1, 25, 79));
  // The columns are those where the colour changes, with the ends of the runs: # is column 21, the
  // number 22 and 23, the opening parenthesis 25, the description 26 to 32, the closing one 33.
  // Its green then runs on under the padding to column 79.
  const std::vector<std::pair<int, std::uint8_t>> attributes = {
      {1, 0x07}, {21, 0x03}, {22, 0x0B}, {24, 0x0B}, {25, 0x02}, {26, 0x0A}, {32, 0x0A}, {33, 0x02}, {79, 0x02}};
  for (const auto& [column, attribute] : attributes) EXPECT_EQ(attribute, menu.at(column, 25).attribute) << column;
  // The menu stops at column 79, so column 80 keeps the blue of the screen file: light grey (7) on
  // blue (1) is 0x17.
  EXPECT_EQ((ansi::Cell{' ', 0x17}), menu.at(80, 25));
  EXPECT_EQ("  Windows   Colors   Time   Names   Description   # Chatter   ESC Save & Quit  ",
            glyphsAt(menu, 1, 24, 79));
  EXPECT_EQ((ansi::Cell{' ', 0x17}), menu.at(80, 24));
  EXPECT_EQ(0x5E, menu.at(3, 24).attribute);
  EXPECT_EQ(0x5F, menu.at(4, 24).attribute);
}

TEST(MainScreen, TheScreenFileEndsAtItsFirstCtrlZ) {
  const ScratchDirectory dir;
  // Ctrl-Z (0x1A) is the DOS end-of-file mark. Were the rest played too, the second clear would
  // wipe Before off the screen.
  dir.write("LORVEX1.ANS", "\x1b[2JBefore\x1a\x1b[2JAfter");
  const EditorRun run = runEditor(dir, "\x1b");
  EXPECT_EQ("Before", glyphsAt(run.frames[0], 1, 1, 6));
  for (int row = 1; row <= ansi::kRows; ++row) {
    EXPECT_EQ(std::string::npos, run.frames[0].rowText(row).find("After")) << row;
  }
}

TEST(MainScreen, EscapeSavesAndLeavesTheExitScreen) {
  using namespace lorvex::ansi::literals;
  const ScratchDirectory dir;
  addScreens(dir, {1});
  const EditorRun run = runEditor(dir, "\x1b");
  EXPECT_EQ(kExitSaved, run.outcome.exitCode);
  EXPECT_EQ("", run.outcome.problem);
  // The literal is turned into code page 437 before it is centred, so ■ counts as one column and
  // not as its three UTF-8 bytes.
  EXPECT_EQ(CenterText("Lorvex Chatter Config 2.1  ■  [ZEK] Productions"_cp437, 80, ' '), run.last.rowText(1));
  EXPECT_EQ(0x5E, run.last.at(1, 1).attribute);
  EXPECT_EQ((ansi::Cell{' ', 0x07}), run.last.at(1, 2));
  EXPECT_EQ(1, run.last.cursorColumn());
  EXPECT_EQ(3, run.last.cursorRow());
  EXPECT_EQ(kCursorNormal, run.lastShape);
  ChatterDef defaults;
  applyChatterDefaults(defaults, 1);
  EXPECT_EQ(writeChatterText(defaults), dir.read("LORVEX1.CFG"));
}

TEST(MainScreen, DescriptionIsTypedOrKeptAfterEscape) {
  const ScratchDirectory dir;
  addScreens(dir, {1, 2});
  // Right saves chatter 1 and goes to 2. There the first Escape drops the typed xyz and only the
  // second one leaves the menu.
  runEditor(dir, "DTea room\r" + ext(ansi::kScanRight) + "Dxyz\x1b\x1b");
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\nTea room\r\n"));
  EXPECT_NE(std::string::npos, dir.read("LORVEX2.CFG").find("\r\nANSi #2\r\n"));
}

TEST(MainScreen, NoLorvex1ScreenFileEndsWithItsMessageAndWritesNothing) {
  const ScratchDirectory dir;
  addScreens(dir, {2});
  // With no keys the input would end at once, so the exit code shows that the missing file stopped
  // the run first.
  const EditorRun run = runEditor(dir, "");
  EXPECT_EQ(kExitNoScreenFile, run.outcome.exitCode);
  EXPECT_EQ(std::string(80, ' '), run.last.rowText(1));
  EXPECT_EQ("LORVEX1.ANS missing !", glyphsAt(run.last, 1, 2, 21));
  EXPECT_EQ(4, run.last.cursorRow());
  EXPECT_EQ(std::vector<std::string>{"LORVEX2.ANS"}, dir.names());
}

TEST(MainScreen, NoLorvex1ScreenFileSaysWhichFolderWasLookedIn) {
  const ScratchDirectory dir;
  const std::string hint = "; run lorvexcfg in the folder of the chatter files, or name it: lorvexcfg FOLDER";
  // The message names the resolved path, so the expected one is resolved too, in case the
  // temporary folder lies behind a link.
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ("LORVEX1.ANS is not in " + folder + hint, runEditor(dir, "").outcome.problem);
  testing::Desk desk;
  // The closing "." is dropped from the path in the message, while "..." is an ordinary name and
  // stays. A folder that does not exist gets a wording of its own.
  ChatterEditor editor(desk.console, dir.path() / "nowhere" / "..." / ".");
  EXPECT_EQ("there is no folder " + folder + "/nowhere/..." + hint, editor.run().problem);
}

// A screen file that is there but cannot be opened (here a link to itself;
// for the sysop, most often another user's file) is not said to be elsewhere.
TEST(MainScreen, AnUnreadableLorvex1ScreenFileSaysWhy) {
  const ScratchDirectory dir;
  // Opening a link to itself fails for every user, root included, whom missing read permission
  // would not stop.
  std::filesystem::create_symlink("LORVEX1.ANS", dir.path() / "LORVEX1.ANS");
  const EditorRun run = runEditor(dir, "");
  EXPECT_EQ(kExitNoScreenFile, run.outcome.exitCode);
  EXPECT_EQ("LORVEX1.ANS missing !", glyphsAt(run.last, 1, 2, 21));
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ("cannot read " + folder + "/LORVEX1.ANS: Too many levels of symbolic links", run.outcome.problem);
}

// A chatter file that is there but cannot be opened ends the run before its
// defaults could be saved over it.
TEST(MainScreen, AnUnreadableChatterFileEndsTheRunAndKeepsIt) {
  const ScratchDirectory dir;
  addScreens(dir, {1});
  std::filesystem::create_symlink("LORVEX1.CFG", dir.path() / "LORVEX1.CFG");
  const EditorRun run = runEditor(dir, "\x1b");
  EXPECT_EQ(kExitFileProblem, run.outcome.exitCode);
  EXPECT_EQ("cannot read LORVEX1.CFG: Too many levels of symbolic links", run.outcome.problem);
  // A save that renamed a new file into place would have left a regular file here instead of the
  // link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "LORVEX1.CFG"));
  EXPECT_EQ((std::vector<std::string>{"LORVEX1.ANS", "LORVEX1.CFG"}), dir.names());
}

TEST(MainScreen, ABadNumberLineEndsTheRunWithoutWritingAnything) {
  const ScratchDirectory dir;
  addScreens(dir, {1, 2});
  ChatterDef chatter;
  applyChatterDefaults(chatter, 2);
  std::string bad = writeChatterText(chatter);
  bad.replace(bad.find("\r\n50\r\n"), 6, "\r\nfifty\r\n");
  dir.write("LORVEX2.CFG", bad);
  const EditorRun run = runEditor(dir, ext(ansi::kScanRight) + "\x1b");
  EXPECT_EQ(kExitFileProblem, run.outcome.exitCode);
  EXPECT_EQ("LORVEX2.CFG line 4: expected a number, found \"fifty\"", run.outcome.problem);
  EXPECT_EQ(bad, dir.read("LORVEX2.CFG"));
  // LORVEX1.CFG is there because Right saved chatter 1 before the bad file of chatter 2 ended the
  // run.
  EXPECT_EQ((std::vector<std::string>{"LORVEX1.ANS", "LORVEX1.CFG", "LORVEX2.ANS", "LORVEX2.CFG"}), dir.names());
}

TEST(MainScreen, WhenTheKeysRunOutTheChatterIsSaved) {
  const ScratchDirectory dir;
  addScreens(dir, {1});
  // No Enter follows New, so the unfinished entry is dropped and the default description is saved.
  const EditorRun run = runEditor(dir, "DNew");
  EXPECT_EQ(kExitInputClosed, run.outcome.exitCode);
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\nANSi #1\r\n"));
}

TEST(MainScreen, ThePreviewShowsTheClockAndTheNamesOverTheScreenFile) {
  const ScratchDirectory dir;
  addScreens(dir, {1});
  ChatterDef chatter;
  applyChatterDefaults(chatter, 1);
  chatter.ClockColumn = 70;
  chatter.ClockRow = 3;
  // A sysop column above 0 turns on both names; the user name appears at its default column, 40.
  chatter.NameColumn[0] = 5;
  dir.write("LORVEX1.CFG", writeChatterText(chatter));
  const EditorRun run = runEditor(dir, "\x1b");
  EXPECT_EQ("22:04", glyphsAt(run.frames[0], 70, 3, 5));
  EXPECT_EQ("[Vandelhimbrick]", glyphsAt(run.frames[0], 5, 1, 16));
  EXPECT_EQ("[Pelburtonsquavey]", glyphsAt(run.frames[0], 40, 1, 18));
}

}  // namespace
}  // namespace lorvex::editor
