// Row 24: the sysop's status line and the caller's notice row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "door/screen/status_line.h"
#include "tests/screen/screen_fixture.h"

namespace lorvex::testing {
namespace {

// These repeat what ScreenTest's constructor puts in config_: the door draws from config_, the
// expectations from here, so both must change together.
constexpr std::uint8_t kN = 0x5F;  // StatNormalColor
constexpr std::uint8_t kH = 0x5B;  // StatHighColor
constexpr int kRow = 24;

using Runs = std::vector<std::pair<std::string, std::uint8_t>>;

// The runs from column 5 on; they must end at column 79.
::testing::AssertionResult lineIs(const ansi::CellGrid& grid, const Runs& runs) {
  int column = 5;
  for (const auto& [text, attribute] : runs) {
    auto result = cellsAre(grid, column, kRow, text, attribute);
    if (!result) return result;
    column += static_cast<int>(text.size());
  }
  // After the last run, column is one past its end, so the runs must add up to 75 cells. Without
  // this, runs that are too short would pass with the rest of the row unchecked.
  if (column != 80) return ::testing::AssertionFailure() << "the line ends at column " << column - 1;
  return ::testing::AssertionSuccess();
}

std::string blanks(std::size_t count) { return std::string(count, ' '); }

// The blanks count: the runs add up to the 75 cells that lineIs demands, so a longer label needs
// blanks taken out elsewhere.
const Runs kKeys = {{"^Q", kH}, {" Change chatter  ", kN}, {"^T", kH}, {" Logging  ", kN},
                    {"^S", kH}, {" Switch  ", kN},         {"^X", kH}, {" Xtra menu  ", kN},
                    {"^E", kH}, {" Eliza  ", kN},          {"ESC", kH}, {" Quit ", kN}};

class StatusLineTest : public ScreenTest {
 protected:
  // LowerColor differs from the status colours and from the 0x07 of untouched cells, so draw can
  // tell whether it was put back. The chat starts at the very moment the wall clock shows.
  StatusLineTest() {
    chatter_.LowerColor = 0x03;
    host_.setWallClock(atTime(14, 7));
    chat_.ChatStart = atTime(14, 7);
  }

  // Draws one status line in a new door, then checks that the drawing left LowerColor in force:
  // first in the door's own record, then on the host, where the x shows the colour really used.
  // Settings must be changed before the call, as inDoor copies them.
  void draw(std::uint8_t line, bool alsoCaller = false) {
    chat_.StatLineNumber = line;
    inDoor([&](Door& door) {
      DrawStatusLine(door, alsoCaller);
      EXPECT_EQ(door.windows.CurrentAttribute, 0x03);
      door.host.HostGotoXY(1, 1);
      door.host.HostPutChar('x');  // what comes next shows in LowerColor
    });
    EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 1, "x", 0x03));
  }
};

TEST_F(StatusLineTest, LineZeroShowsTheKeys) {
  draw(0);
  EXPECT_TRUE(lineIs(host_.sysopScreen(), kKeys));
}

TEST_F(StatusLineTest, LineOneShowsTheStartAndTheMinutesSince) {
  // 125 seconds are two whole minutes; the 5 left over don't show.
  host_.advance(125 * 1000);
  draw(1);
  EXPECT_TRUE(lineIs(host_.sysopScreen(),
                     {{"               Chat started at ", kN}, {"14", kH}, {":", kN}, {"07", kH}, {", ", kN},
                      {"  2", kH}, {" minute(s) ago" + blanks(20), kN}}));
}

// The time of day is set while the chat runs (the sysop's date command, NTP
// stepping a clock that was off): the start shows as it was, and the length
// is the chat's own.
TEST_F(StatusLineTest, LineOneKeepsTheChatsLengthWhenTheClockIsSet) {
  // The second case expects 4 because the host's clock runs on between cases: 2 x 125 = 250
  // seconds, or four whole minutes. Neither jump of the wall clock enters the sum.
  const std::pair<std::time_t, std::string> cases[] = {{-3600, "  2"}, {86400, "  4"}};
  for (const auto& [jump, minutes] : cases) {
    host_.setWallClock(atTime(14, 7) + jump);
    host_.advance(125 * 1000);
    draw(1);
    EXPECT_EQ(host_.sysopText(36, kRow, 24), "14:07, " + minutes + " minute(s) ago") << jump;
  }
}

TEST_F(StatusLineTest, LineTwoShowsTheTitleAndTheCredit) {
  draw(2);
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 5, kRow, "         Lorvex 2.1", kH));
  // The credit is read back from the screen, so the next check proves only its colour; the words
  // are tested by the find. The title fills columns 5 to 23 and the credit 24 to 79.
  const std::string credit = host_.sysopText(24, kRow, 56);
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 24, kRow, credit, kN));
  EXPECT_NE(credit.find("the Lorvex team"), std::string::npos) << credit;
  EXPECT_TRUE(blanksAre(host_.sysopScreen(), 80, 80, kRow, 0x07));
}

TEST_F(StatusLineTest, LineThreeShowsMemoryAndTableSizes) {
  // The field holds six digits: more free memory shows as the most it can.
  for (const auto& [free, shown] : {std::pair<std::uint32_t, std::string>{524288, "524288"},
                                    {4294967295u, "999999"}}) {
    host_.setMemoryFree(free);
    // Uses inDoor rather than draw, since the two tables can be filled only in the door itself.
    // Their sizes show right-aligned in three columns.
    inDoor([](Door& door) {
      door.abbrevs.Pairs.resize(3);
      door.eliza.Keywords.resize(12);
      door.chat.StatLineNumber = 3;
      DrawStatusLine(door, false);
    });
    EXPECT_TRUE(lineIs(host_.sysopScreen(), {{" Memory available : ", kN}, {shown, kH},
                                             {" bytes   NumAbbrevs = ", kN}, {"  3", kH},
                                             {"   NumKeywords = ", kN}, {" 12", kH}, {"    ", kN}}));
  }
}

struct CustomCase {
  const char* name;
  std::string text;
  Runs line;
  bool reachesColumn80;
};

// GoogleTest finds this by its argument type and prints the case's name instead of its bytes.
void PrintTo(const CustomCase& c, std::ostream* out) { *out << c.name; }

// Ten characters start at column 35, with 34 columns to their left and 36 to their right: they are
// centred on the whole row, not on the 75 cells from column 5. Text of 74 characters starts at
// column 5 and leaves one blank, in column 79.
std::vector<CustomCase> customCases() {
  const std::string longest(74, '#');
  return {
      {"empty", "", {{blanks(75), kN}}, false},
      {"ten characters", "0123456789", {{blanks(30), kN}, {"0123456789", kN}, {blanks(35), kN}}, false},
      {"74 characters", longest, {{longest, kN}, {" ", kN}}, true},
      {"a full field without its end is cut to 74", std::string(75, '#'), {{longest, kN}, {" ", kN}}, true},
  };
}

// StatusLineTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CustomLineTest : public StatusLineTest, public ::testing::WithParamInterface<CustomCase> {};

TEST_P(CustomLineTest, IsCentredWithBlanksUpToColumn79) {
  const CustomCase& c = GetParam();
  // No terminator is copied: a shorter text ends at the zeros config_{} left behind it. The text
  // must fit the field, as memcpy doesn't check.
  std::memcpy(config_.CustomStatLine, c.text.data(), c.text.size());
  draw(4);
  EXPECT_TRUE(lineIs(host_.sysopScreen(), c.line));
  EXPECT_TRUE(blanksAre(host_.sysopScreen(), 80, 80, kRow, c.reachesColumn80 ? kN : 0x07));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CustomLineTest, ::testing::ValuesIn(customCases()));

// Untouched cells keep 0x07, which tells them from blanks drawn in the status colour.
TEST_F(StatusLineTest, ALineNumberOutOfRangeDrawsOnlyTheIndicators) {
  draw(7);
  EXPECT_TRUE(blanksAre(host_.sysopScreen(), 1, 4, kRow, kN));
  EXPECT_TRUE(blanksAre(host_.sysopScreen(), 5, 80, kRow, 0x07));
}

// columns holds the characters for columns 1 to 4, so index 1 is column 2; column2 and column3 are
// the attributes expected there.
struct IndicatorCase {
  bool logging;
  bool eliza;
  bool monologue;
  std::string columns;
  std::uint8_t column2;
  std::uint8_t column3;
};

class IndicatorTest : public StatusLineTest, public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(IndicatorTest, ShowLoggingAndTheMode) {
  const IndicatorCase& c = GetParam();
  config_.Logging = c.logging ? 1 : 0;
  chat_.ElizaMode = c.eliza;
  chat_.MonologueMode = c.monologue;
  draw(0);
  const auto& grid = host_.sysopScreen();
  EXPECT_TRUE(cellsAre(grid, 1, kRow, " ", kN));
  EXPECT_TRUE(cellsAre(grid, 2, kRow, c.columns.substr(1, 1), c.column2));
  EXPECT_TRUE(cellsAre(grid, 3, kRow, c.columns.substr(2, 1), c.column3));
  EXPECT_TRUE(cellsAre(grid, 4, kRow, " ", kN));
}

// The third case sets both modes and expects E: the two share column 3, and Eliza's letter wins.
INSTANTIATE_TEST_SUITE_P(Flags, IndicatorTest,
                         ::testing::Values(IndicatorCase{false, false, false, "    ", kN, kN},
                                           IndicatorCase{true, false, true, " LM ", 0x5D, 0x5A},
                                           IndicatorCase{false, true, true, "  E ", kN, 0x5E},
                                           IndicatorCase{true, true, false, " LE ", 0x5D, 0x5E}));

// Logging and Eliza are on so that the indicators, too, would show up on the caller's row if they
// leaked.
TEST_F(StatusLineTest, TheCallerNeverSeesTheStatusLine) {
  config_.Logging = 1;
  chat_.ElizaMode = true;
  for (std::uint8_t line = 0; line <= 4; ++line) {
    draw(line);
    EXPECT_TRUE(blanksAre(host_.callerScreen(), 1, 80, kRow, 0x07)) << "line " << int{line};
  }
}

// The attribute is the proof here: a cleared row is blank in 0x0F, an untouched one in 0x07.
TEST_F(StatusLineTest, TheCallersRowIsClearedOutsideMonologueMode) {
  draw(0, true);
  EXPECT_TRUE(blanksAre(host_.callerScreen(), 1, 80, kRow, 0x0F));
  EXPECT_TRUE(lineIs(host_.sysopScreen(), kKeys));
}

// The two texts join without a gap: 12 + 19 = 31, and 31 + 38 = 69, where the untouched cells
// begin again.
TEST_F(StatusLineTest, InMonologueModeTheCallerSeesTheNotice) {
  chat_.MonologueMode = true;
  draw(0, true);
  const auto& caller = host_.callerScreen();
  EXPECT_TRUE(blanksAre(caller, 1, 11, kRow, 0x07));
  EXPECT_TRUE(cellsAre(caller, 12, kRow, " Monologue mode    ", 0x0C));
  EXPECT_TRUE(cellsAre(caller, 31, kRow, "Only the sysop can type at this moment", 0x0F));
  EXPECT_TRUE(blanksAre(caller, 69, 80, kRow, 0x07));
  EXPECT_TRUE(lineIs(host_.sysopScreen(), kKeys));
}

TEST_F(StatusLineTest, EnterRefreshesTheMinutesForTheSysopOnly) {
  // A ClockColumn of 0 would make refreshStatusMinutes do nothing.
  chatter_.ClockColumn = 70;
  chat_.StatLineNumber = 1;
  inDoor([&](Door& door) {
    DrawStatusLine(door, true);
    host_.advance(7 * 60 * 1000);
    refreshStatusMinutes(door);
  });
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 43, kRow, "  7", kH));
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 46, kRow, " minute(s) ago", kN));
  // Still the blanks that DrawStatusLine left, so the refresh wrote nothing on the caller's side.
  EXPECT_TRUE(blanksAre(host_.callerScreen(), 1, 80, kRow, 0x0F));
}

// A door left open for days: a figure past three digits pushes the rest of
// line 1 right, up to column 80 and never onto row 25, both when the line is
// drawn and when Enter rewrites the figure of a line drawn a minute earlier.
TEST_F(StatusLineTest, LongChatsKeepLineOneOnItsRow) {
  chatter_.ClockColumn = 70;
  // Each figure has one digit more than the minute before it, so the refresh must also move the
  // text behind it: 999 becomes 1000.
  const std::pair<long, std::string> cases[] = {{999, "1000"}, {9999, "10000"}, {99999, "100000"}};
  for (const auto& [drawnAt, figure] : cases) {
    for (const bool byEnter : {false, true}) {
      chat_.StatLineNumber = 1;
      // The host's clock keeps running through all the cases, so each chat is made to start now;
      // the field counts seconds, clockMs milliseconds.
      chat_.ChatStartSteady = static_cast<std::int64_t>(host_.clockMs() / 1000);
      inDoor([&](Door& door) {
        DrawStatusLine(door, false);
        // Widened before multiplying: 99999 minutes are 5,999,940,000 ms, too many for 32 bits.
        host_.advance(static_cast<std::uint64_t>(drawnAt) * 60 * 1000);
        if (byEnter) DrawStatusLine(door, false);
        host_.advance(60 * 1000);
        if (byEnter) {
          refreshStatusMinutes(door);
        } else {
          DrawStatusLine(door, false);
        }
      });
      // A three-digit figure ends the line at column 79, so the fourth digit only moves the end to
      // 80 and all 20 blanks fit. Five digits leave 19, six leave 18.
      const std::size_t blanksAfter = 20 - (figure.size() - 4);
      const std::string where = figure + (byEnter ? " by Enter" : " drawn");
      EXPECT_TRUE(cellsAre(host_.sysopScreen(), 43, kRow, figure, kH)) << where;
      EXPECT_TRUE(cellsAre(host_.sysopScreen(), 43 + static_cast<int>(figure.size()), kRow,
                           " minute(s) ago" + blanks(blanksAfter), kN))
          << where;
      EXPECT_TRUE(blanksAre(host_.sysopScreen(), 1, 80, kRow + 1, 0x07)) << where;
    }
  }
}

TEST_F(StatusLineTest, MinutesAreNotRefreshedWithoutAClockOrOnAnotherLine) {
  for (const auto& [clockColumn, line] : {std::pair<std::uint8_t, std::uint8_t>{0, 1}, {70, 0}}) {
    chatter_.ClockColumn = clockColumn;
    chat_.StatLineNumber = line;
    inDoor([&](Door& door) {
      DrawStatusLine(door, false);
      // Held by value, so the later writes to the host's screen can't alter it. Seven minutes are
      // enough to change the figure, so a refresh that did happen would show.
      const ansi::CellGrid before = host_.sysopScreen();
      host_.advance(7 * 60 * 1000);
      refreshStatusMinutes(door);
      EXPECT_TRUE(host_.sysopScreen() == before);
    });
  }
}

}  // namespace
}  // namespace lorvex::testing
