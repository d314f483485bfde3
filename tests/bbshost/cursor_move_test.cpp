/*
 * Checks appendMove in two ways. A table pins the exact bytes for chosen moves, and a long random
 * walk feeds the output to emulated terminals and checks only where the cursor lands. The walk
 * thus covers moves the table does not name, whatever bytes they use.
 */
#include "bbshost/terminal/cursor_move.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost {
namespace {

struct MoveCase {
  const char* name;
  // Empty when the cursor's place is unknown, so that no relative move can be used.
  std::optional<Position> from;
  Position to;
  const char* bytes;
};

class MoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, TakesTheShortestWay) {
  const MoveCase& c = GetParam();
  std::string out;
  appendMove(out, c.from, c.to);
  EXPECT_EQ(out, c.bytes);
}

// Positions are column then row, while the sequence puts the row first: {10, 5} becomes ESC[5;10H.
// The expected bytes are the shortest form. From {3, 4} to {2, 6}, ESC[2B and a backspace take
// five bytes, against six for ESC[6;2H. From {40, 23} to {1, 25}, two CR LF pairs take four,
// against five for ESC[25H.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTable,
    ::testing::Values(MoveCase{"UnknownGoesHome", std::nullopt, {1, 1}, "\x1b[H"},
                      MoveCase{"UnknownIsAbsolute", std::nullopt, {10, 5}, "\x1b[5;10H"},
                      MoveCase{"FirstColumnLeavesItOut", std::nullopt, {1, 7}, "\x1b[7H"},
                      MoveCase{"AlreadyThere", Position{3, 3}, {3, 3}, ""},
                      MoveCase{"CarriageReturn", Position{40, 3}, {1, 3}, "\r"},
                      MoveCase{"NewLine", Position{40, 3}, {1, 4}, "\r\n"},
                      MoveCase{"Backspace", Position{40, 3}, {39, 3}, "\b"},
                      MoveCase{"DownKeepsTheColumnWithoutALineFeed", Position{40, 3}, {40, 4}, "\x1b[B"},
                      MoveCase{"TwoNewLines", Position{40, 23}, {1, 25}, "\r\n\r\n"},
                      MoveCase{"NewLineThenForward", Position{70, 12}, {3, 13}, "\r\n\x1b[2C"},
                      MoveCase{"Forward", Position{10, 3}, {30, 3}, "\x1b[20C"},
                      MoveCase{"Up", Position{10, 9}, {10, 3}, "\x1b[6A"},
                      MoveCase{"FarIsAbsolute", Position{70, 20}, {5, 2}, "\x1b[2;5H"},
                      MoveCase{"DownOntoTheLastRow", Position{5, 24}, {5, 25}, "\x1b[B"},
                      MoveCase{"DownTwoBesideTheStart", Position{3, 4}, {2, 6}, "\x1b[2B\b"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Random moves through libvterm land where they were meant to, also
// through a relay that turns every LF into CR LF; no LF goes without its CR.
TEST(CursorMove, EveryMoveLandsOnItsTargetAlsoThroughARelay) {
  // The fixed seed repeats the same walk on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> column(1, 80);
  std::uniform_int_distribution<int> row(1, 25);
  testing::VtermScreen screen(ansi::Charset::utf8);
  testing::VtermScreen relayed(ansi::Charset::utf8);
  // Empty for the first move only; after that each move starts where the last one ended, on both
  // screens.
  std::optional<Position> at;
  for (int i = 0; i < 5000; ++i) {
    const Position to{column(random), row(random)};
    std::string out;
    appendMove(out, at, to);
    // A relay would add a CR to a bare LF and throw the cursor back to column 1, so each LF must
    // already follow a CR.
    for (std::size_t lf = out.find('\n'); lf != std::string::npos; lf = out.find('\n', lf + 1)) {
      ASSERT_TRUE(lf > 0 && out[lf - 1] == '\r') << "a bare LF from " << at->column << "," << at->row;
    }
    screen.feed(out);
    relayed.feed(testing::relayedLineFeeds(out));
    ASSERT_EQ(screen.cursor(), to) << "from " << (at ? at->column : 0) << "," << (at ? at->row : 0);
    ASSERT_EQ(relayed.cursor(), to) << "relayed, from " << (at ? at->column : 0) << "," << (at ? at->row : 0);
    at = to;
  }
}

}  // namespace
}  // namespace lorvex::bbshost
