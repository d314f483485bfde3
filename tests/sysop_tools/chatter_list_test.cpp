// The chatter list of the "L" answer: its rows, a missing file, the more-prompt.
#include <gtest/gtest.h>

#include <algorithm>

#include "ansi/cp437.h"
#include "tests/sysop_tools/sysop_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

// With kHeader, kTop and kBottom, each list line is 49 cells wide, the length the row checks below
// ask rowText for.
const std::string kHeader = "   #   Description                               ";
const std::string kTop = "┌────┬──────────────────────────────────────────┐"_cp437;
const std::string kBottom = "└────┴──────────────────────────────────────────┘"_cp437;
const std::string kPrompt = "   Enter chatter number (1-3, R = Random, L = List, ENTER = Default) : ";

// Builds a row as the list should show it: 2 + 2 + 3 + 40 + 2 cells make 49. The description may
// hold at most 40 characters, since the padding count is unsigned and a longer text would wrap it
// round.
std::string listRow(int number, const std::string& description) {
  const std::string figure = number < 10 ? " " + std::to_string(number) : std::to_string(number);
  return "│ "_cp437 + figure + " │ "_cp437 + description + std::string(40 - description.size(), ' ') + " │"_cp437;
}

// The first row of the grid that holds text, or 0.
int rowHolding(const ansi::CellGrid& grid, const std::string& text) {
  // Rows count from 1, which leaves 0 free to mean that no row matched.
  for (int row = 1; row <= ansi::kRows; ++row) {
    if (grid.rowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

class ChatterListTest : public SysopToolsFixture {};

TEST_F(ChatterListTest, ListShowsEachChatterWithItsDescription) {
  writeChatterHome(3);
  writeChatter(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");  // 40 characters
  // Chatter 2 keeps its picture and its place in NumChatters but loses its settings, so its row
  // must carry the message and chatter 3 must still follow.
  std::filesystem::remove(host_.homeDir() / "LORVEX2.CFG");
  writeChatter(3, "Tab\there, page\f");  // shown as glyphs: no wait, no clearing
  queue(sysop("\x11" "L\r"));
  // The probe stands between the two answers, so the screens are taken while the list is up and
  // the prompt waits again.
  probe();
  queue(sysop("3\r"));
  runChat([](Door& door) { EXPECT_EQ(door.chat.ChatterNumber, 3); });

  ASSERT_EQ(snapshots_.size(), 1u);
  const ansi::CellGrid& sysopScreen = snapshots_[0].sysop;
  expectRuns(sysopScreen, 1, 1, {{kHeader, 0x1E}});
  expectRuns(sysopScreen, 1, 2, {{kTop, 0x09}});
  // The file holds 40 characters, but 39 are shown: the final "d" is cut and listRow pads the last
  // cell with a blank.
  EXPECT_EQ(rowText(sysopScreen, 1, 3, 49), listRow(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabc"));
  EXPECT_EQ(rowText(sysopScreen, 1, 4, 49), listRow(2, " * CONFIG FILE MISSING *"));
  EXPECT_EQ(rowText(sysopScreen, 1, 5, 49), listRow(3, "Tab\there, page\f"));
  // The runs cover columns 1-2, 3-5, 6-7 and 8-11, so the blank after the figure belongs to the
  // figure's colour.
  expectRuns(sysopScreen, 1, 3, {{"│ "_cp437, 0x09}, {" 1 ", 0x0E}, {"│ "_cp437, 0x09}, {"0123", 0x07}});
  expectRuns(sysopScreen, 1, 6, {{kBottom, 0x09}});
  // Header, top line, three chatters and bottom line fill rows 1 to 6, which puts the prompt on
  // row 7.
  EXPECT_EQ(rowText(sysopScreen, 1, 7, 71), kPrompt);
  // The caller keeps the chat screen, with the request to wait.
  const ansi::CellGrid& callerScreen = snapshots_[0].caller;
  EXPECT_EQ(rowText(callerScreen, 1, 1, 9), "Picture 1");
  EXPECT_EQ(rowText(callerScreen, 30, 24, 23), "Please wait a moment...");
}

TEST_F(ChatterListTest, SecondLAnswerShowsTheListAgain) {
  writeChatterHome(3);
  queue(sysop("\x11" "L\r"));
  probe();
  queue(sysop("L\r"));
  probe();
  queue(sysop("2\r"));
  runChat([](Door& door) { EXPECT_EQ(door.chat.ChatterNumber, 2); });
  ASSERT_EQ(snapshots_.size(), 2u);
  for (const Snapshot& shot : snapshots_) {
    EXPECT_EQ(rowText(shot.sysop, 1, 1, 49), kHeader);
    // The prompt takes 71 cells; the 9 blanks up to column 80 show that the L typed before is no
    // longer in the field.
    EXPECT_EQ(rowText(shot.sysop, 1, 7, 80), kPrompt + std::string(9, ' '));
  }
}

// The name also becomes part of the test's name, so it must be letters and digits; shown holds the
// chatter numbers whose rows are expected.
struct MoreCase {
  const char* name;
  std::string answer;
  std::vector<int> shown;
};

void PrintTo(const MoreCase& moreCase, std::ostream* out) { *out << moreCase.name; }

class MorePromptTest : public ChatterListTest, public ::testing::WithParamInterface<MoreCase> {};

// Three lines to a page: the more-prompt comes after chatter 1's row.
TEST_P(MorePromptTest, MorePromptDecidesHowFarTheListGoes) {
  const MoreCase& moreCase = GetParam();
  writeChatterHome(3);
  // The header, the top line and chatter 1's row are the three lines that fill the first page.
  host_.setListPageLength(3);
  queue(sysop("\x11" "L\r" + moreCase.answer));
  probe();
  queue(sysop("1\r"));
  runChat();
  ASSERT_EQ(snapshots_.size(), 1u);
  const ansi::CellGrid& screen = snapshots_[0].sysop;
  for (int number = 1; number <= 3; ++number) {
    const bool shown = std::find(moreCase.shown.begin(), moreCase.shown.end(), number) != moreCase.shown.end();
    // Comparing both ways also catches a row that appears although the answer ended the list.
    EXPECT_EQ(rowHolding(screen, listRow(number, "Test chatter")) != 0, shown) << "chatter " << number;
  }
  const int bottom = rowHolding(screen, kBottom);
  // Stops here if the bottom line is missing, because the next check would otherwise look for the
  // prompt on row 1. Even the lists cut short by "n" and "s" must be closed by this line.
  ASSERT_NE(bottom, 0);
  EXPECT_EQ(rowText(screen, 1, bottom + 1, 71), kPrompt);
}

INSTANTIATE_TEST_SUITE_P(More, MorePromptTest,
                         ::testing::Values(MoreCase{"No", "n", {1}}, MoreCase{"Stop", "s", {1}},
                                           MoreCase{"Yes", "y", {1, 2, 3}}),
                         [](const ::testing::TestParamInfo<MoreCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace lorvex::testing
