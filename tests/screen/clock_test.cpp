// The chatter's clock.
#include <gtest/gtest.h>

#include "door/screen/chat_screen_parts.h"
#include "tests/screen/screen_fixture.h"

namespace lorvex::testing {
namespace {

// Sets the host's wall clock and the chatter's clock fields, draws the clock once inside a door
// and checks the cells on both the sysop's and the caller's screen.
struct ClockCase {
  int hour;
  int minute;
  const char* hours;
  const char* minutes;
};

class ClockTest : public ScreenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, ShowsHoursAColonInItsOwnColourAndMinutes) {
  const ClockCase& c = GetParam();
  host_.setWallClock(atTime(c.hour, c.minute, 30));
  // From column 70 the hours take 70 and 71, the colon 72 and the minutes 73 and 74, so 75 is the
  // first column that must stay blank.
  chatter_.ClockColumn = 70;
  chatter_.ClockRow = 3;
  chatter_.ClockColor = 0x0E;
  chatter_.ColonColor = 0x87;
  inDoor([](Door& door) {
    DrawClock(door);
    // The colour left current is the colon's, although the minutes stand to the right of it.
    EXPECT_EQ(door.windows.CurrentAttribute, 0x87);
  });
  for (const ansi::CellGrid* grid : {&host_.sysopScreen(), &host_.callerScreen()}) {
    EXPECT_TRUE(cellsAre(*grid, 70, 3, c.hours, 0x0E));
    EXPECT_TRUE(cellsAre(*grid, 72, 3, ":", 0x87));
    EXPECT_TRUE(cellsAre(*grid, 73, 3, c.minutes, 0x0E));
    EXPECT_TRUE(blanksAre(*grid, 75, 80, 3, 0x07));
  }
}

INSTANTIATE_TEST_SUITE_P(MorningAndEvening, ClockTest,
                         ::testing::Values(ClockCase{9, 5, "09", "05"}, ClockCase{21, 5, "21", "05"},
                                           ClockCase{0, 0, "00", "00"}));

class NoClockTest : public ScreenTest {};

TEST_F(NoClockTest, AClockColumnOfZeroDrawsNothing) {
  chatter_.ClockColumn = 0;
  inDoor([](Door& door) { DrawClock(door); });
  // Comparing with a fresh grid catches a clock drawn anywhere on the screen.
  EXPECT_TRUE(host_.sysopScreen() == ansi::CellGrid{});
  EXPECT_TRUE(host_.callerScreen() == ansi::CellGrid{});
}

}  // namespace
}  // namespace lorvex::testing
