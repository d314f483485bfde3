// Ctrl-W, Ctrl-S and the clock refresh at a line end.
#include <string>

#include "door/chat/main_loop.h"
#include "door/windows/window_engine.h"
#include "tests/windows/window_fixture.h"

namespace lorvex::testing {
namespace {

// A picture behind the window's first rows, which only typed text covers.
void paintPicture(Door& door) {
  // The dots go straight to the host, so the engine's row texts know nothing of them. That is what
  // lets the test tell cleared cells from untouched ones.
  door.host.HostSetColor(0x70);
  for (int row = 2; row <= 4; ++row) {
    door.host.HostGotoXY(kSysopRect.Left, row);
    door.host.HostPrint("..........");
  }
  // Painting moved the host's cursor, and the next typed key must land at the window's own
  // position.
  cursorBack(door);
}

TEST_F(WindowTest, ClearWindowBlanksOnlyAsFarAsRowsHeldText) {
  inDoor([&](Door& door) {
    paintPicture(door);
    // The rows hold three and two characters, so clearing blanks three cells of row 2, two of row
    // 3 and none of row 4. The x then goes to the first cell again, leaving two blanks before the
    // dots.
    typeKeys(door, "abc\rde");
    ClearWindow(door);
    cursorBack(door);  // as the main loop does after a command key
    typeKeys(door, "x");
  });
  EXPECT_EQ(sysopRow(2), "x  .......");
  EXPECT_EQ(sysopRow(3), "  ........");
  EXPECT_EQ(sysopRow(4), "..........");
  // A blanked cell takes the lower-case colour, while column 5, past the end of "abc", keeps the
  // picture's 0x70.
  EXPECT_EQ(sysopAttribute(3, 2), kLower);
  EXPECT_EQ(sysopAttribute(5, 2), 0x70);
  EXPECT_EQ(logText(), "Sysop : abc\r\nSysop : \xF0 Clearing window \xF0\r\n")
      << "the unfinished row is dropped, not logged";
}

TEST_F(WindowTest, ClearWindowIsLoggedWithThePressersNameAndResetsElizaInput) {
  inDoor([&](Door& door) {
    door.chat.ElizaMode = true;
    door.windows.CurrentWindow = 1;
    typeKeys(door, "hi");
    ClearWindow(door);
    // The cleared state is a single space, not an empty string: the collected input starts with
    // one, so "hi" had made it " hi".
    EXPECT_EQ(door.windows.ElizaInput, " ");
  });
  EXPECT_EQ(logText(), "User  : \xF0 Clearing window \xF0\r\n");
  EXPECT_EQ(host_.sysopText(kCallerRect.Left, 2, 2), "  ");
}

TEST_F(WindowTest, CtrlSSwapsTheWindowsBothWays) {
  host_.sysopTypes("a");
  host_.callerTypes("b");
  // Ctrl-S and the letter are separate literals because "\x13c" would be read as one longer hex
  // escape. Between the two Ctrl-S keys the sysop types in the caller's window and the other way
  // round, so c follows b and d follows a; after the second, e and f go to their own windows
  // again, which gives "ade" and "bcf".
  host_.sysopTypes("\x13" "c");
  host_.callerTypes("d");
  host_.sysopTypes("\x13" "e");
  host_.callerTypes("f");
  inDoor([&](Door& door) { RunMainLoop(door); });
  EXPECT_EQ(host_.sysopText(kSysopRect.Left, 2, 4), "ade ");
  EXPECT_EQ(host_.sysopText(kCallerRect.Left, 2, 4), "bcf ");
  EXPECT_EQ(host_.callerText(kSysopRect.Left, 2, 4), "ade ");
  // Each Ctrl-S is logged under the window the sysop's keys went to then.
  EXPECT_EQ(logText(), "Sysop : \xF0 Switching windows \xF0\r\nUser  : \xF0 Switching windows \xF0\r\n");
}

class ClockRefresh : public WindowTest {
 protected:
  // Types one line with the clock at clockColumn, where 0 means no clock, and with status line
  // statLine selected.
  void typeLineWithClock(int statLine, int clockColumn) {
    inDoor([&](Door& door) {
      door.chatter.ClockColumn = static_cast<std::uint8_t>(clockColumn);
      door.chatter.ClockRow = 1;
      door.chatter.ClockColor = 0x0E;
      door.chatter.ColonColor = 0x8C;
      door.chat.StatLineNumber = static_cast<std::uint8_t>(statLine);
      // Both start times go back by the same 125 seconds, so the wall clock and the steady clock
      // agree on the length of the chat.
      door.chat.ChatStart = door.env.now() - 125;
      door.chat.ChatStartSteady = door.env.steadySeconds() - 125;
      typeKeys(door, "hi\r");
      // Drawing the clock leaves the colon's colour as the current one; without a clock the colour
      // of the typed letters remains.
      EXPECT_EQ(door.windows.CurrentAttribute, clockColumn > 0 ? 0x8C : kLower);
    });
  }
};

TEST_F(ClockRefresh, EnterRedrawsTheClockAndTheSysopsMinuteFigure) {
  typeLineWithClock(1, 70);
  for (const auto* screen : {&host_.sysopScreen(), &host_.callerScreen()}) {
    EXPECT_EQ(screen->at(70, 1).glyph, '1');
    EXPECT_EQ(screen->at(71, 1).attribute, 0x0E);
    EXPECT_EQ(screen->at(72, 1).glyph, ':');
    EXPECT_EQ(screen->at(72, 1).attribute, 0x8C);
    EXPECT_EQ(screen->at(74, 1).glyph, '7');
  }
  EXPECT_EQ(host_.sysopText(70, 1, 5), "14:07");
  // 125 seconds are two whole minutes, set to the right in columns 43 to 45.
  EXPECT_EQ(host_.sysopText(43, 24, 3), "  2");
  EXPECT_EQ(host_.sysopScreen().at(45, 24).attribute, 0x0B);
  EXPECT_EQ(host_.callerText(43, 24, 3), "   ") << "the minute figure is the sysop's only";
  // The clock and the figure are drawn outside the window, so the cursor has to return to the
  // start of the new row for the next key.
  EXPECT_EQ(host_.sysopScreen().cursorColumn(), kSysopRect.Left);
  EXPECT_EQ(host_.sysopScreen().cursorRow(), 3);
}

TEST_F(ClockRefresh, OtherStatusLinesKeepTheirFigures) {
  typeLineWithClock(0, 70);
  EXPECT_EQ(host_.sysopText(70, 1, 5), "14:07");
  EXPECT_EQ(host_.sysopText(43, 24, 3), "   ");
}

TEST_F(ClockRefresh, AChatterWithoutAClockDrawsNothing) {
  typeLineWithClock(1, 0);
  EXPECT_EQ(host_.sysopScreen().rowText(1), std::string(80, ' '));
  EXPECT_EQ(host_.sysopScreen().rowText(24), std::string(80, ' '));
}

}  // namespace
}  // namespace lorvex::testing
