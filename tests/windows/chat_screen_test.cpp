// The whole chat screen: picture, status line, names and clock, and the redraw.
#include <gtest/gtest.h>

#include "ansi/cp437.h"
#include "door/windows/chat_screen.h"
#include "tests/screen/screen_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

// The chatter number picks the picture file: 4 goes with the LORVEX4.ANS written in the
// constructor, and a test that wants no picture sets another number.
class ChatScreenTest : public ScreenTest {
 protected:
  ChatScreenTest() {
    chat_.ChatterNumber = 4;
    chatter_.LowerColor = 0x03;
    // Index 0 places the sysop's name and index 1 the caller's. The bracket lands on this column
    // and the name starts one further on, at 31 and 61.
    chatter_.NameColumn = {30, 60};
    chatter_.NameRow = {1, 1};
    chatter_.ClockColumn = 75;
    chatter_.ClockRow = 10;
    // With the clock held at 21:05, columns 75 and 76 must read "21" and the colon falls on column
    // 77.
    host_.setWallClock(atTime(21, 5));
    // A yellow title on row 1 and a frame line on row 9.
    host_.writeHomeFile("LORVEX4.ANS", "\x1b[1;33mPICTURE\x1b[9;1H\x1b[0;34m\xCD\xCD\xCD\x1a");
  }
};

TEST_F(ChatScreenTest, DrawsPictureNamesClockAndBothRows24) {
  inDoor([](Door& door) {
    // Old text is planted in the caller's window because a full draw starts the chat afresh: it
    // has to empty the rows and put the cursor back at the window's first cell. A redraw, by
    // contrast, keeps both.
    door.windows.Windows[1].RowText[12] = "left over";
    DrawChatScreen(door);
    EXPECT_EQ(door.windows.CurrentAttribute, 0x03);
    EXPECT_TRUE(door.windows.Windows[1].RowText[12].empty());
    EXPECT_EQ(door.windows.Windows[1].CursorColumn, 3);
    EXPECT_EQ(door.windows.Windows[1].CursorRow, 12);
  });
  for (const ansi::CellGrid* grid : {&host_.sysopScreen(), &host_.callerScreen()}) {
    EXPECT_TRUE(cellsAre(*grid, 1, 1, "PICTURE", 0x0E));
    EXPECT_TRUE(cellsAre(*grid, 1, 9, "\xCD\xCD\xCD", 0x01));
    EXPECT_TRUE(cellsAre(*grid, 30, 1, "[", 0x09));
    EXPECT_TRUE(cellsAre(*grid, 31, 1, "Hannah Sysop", 0x0B));
    EXPECT_TRUE(cellsAre(*grid, 60, 1, "[", 0x09));
    EXPECT_TRUE(cellsAre(*grid, 61, 1, "John Caller", 0x0B));
    EXPECT_TRUE(cellsAre(*grid, 75, 10, "21", 0x0F));
    EXPECT_TRUE(cellsAre(*grid, 77, 10, ":", 0x87));
  }
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 5, 24, "^Q", 0x5B));
  EXPECT_TRUE(blanksAre(host_.callerScreen(), 1, 80, 24, 0x0F));
}

TEST_F(ChatScreenTest, AMissingPictureLeavesTheRestOnACleanScreen) {
  chat_.ChatterNumber = 5;
  inDoor([](Door& door) {
    // This text must be gone afterwards, so the screen has to be cleared even when there is no
    // picture to draw. Only columns 1 to 29 are checked for it, since the sysop's name begins at
    // column 30.
    door.host.HostPrint("junk");
    DrawChatScreen(door);
  });
  EXPECT_TRUE(blanksAre(host_.sysopScreen(), 1, 29, 1, 0x07));
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 31, 1, "Hannah Sysop", 0x0B));
  EXPECT_TRUE(cellsAre(host_.callerScreen(), 75, 10, "21", 0x0F));
}

TEST_F(ChatScreenTest, RedrawShowsTheSameTextsAndKeepsTheTypingState) {
  config_.Logging = 1;
  inDoor([](Door& door) {
    DrawChatScreen(door);
    // The rows are put straight into RowText and never typed, so the cells checked below can only
    // come from RedrawChatScreen. The cursor columns match the texts: 3 + 9 characters gives 12
    // here, and 3 + 5 gives 8 for "World".
    door.windows.Windows[0].RowText[2] = "Hello, 42";
    door.windows.Windows[0].CursorColumn = 12;
    door.windows.Windows[0].FadeStep = 2;
    door.windows.Windows[1].RowText[13] = "World";
    door.windows.Windows[1].Word = "World";
    door.windows.Windows[1].CursorColumn = 8;
    door.windows.Windows[1].CursorRow = 13;
    door.windows.CurrentWindow = 1;
    door.host.HostPrint("\f");
    RedrawChatScreen(door);
    // Drawing the rows again must not disturb a word in progress, so the window, cursor, fade step
    // and word have to be as they were before.
    EXPECT_FALSE(door.windows.Retyping);
    EXPECT_EQ(door.windows.CurrentAttribute, 0x03);
    EXPECT_EQ(door.windows.CurrentWindow, 1);
    EXPECT_EQ(door.windows.Windows[0].FadeStep, 2);
    EXPECT_EQ(door.windows.Windows[0].CursorColumn, 12);
    EXPECT_EQ(door.windows.Windows[1].Word, "World");
    EXPECT_EQ(door.windows.Windows[1].CursorRow, 13);
  });
  for (const ansi::CellGrid* grid : {&host_.sysopScreen(), &host_.callerScreen()}) {
    EXPECT_TRUE(cellsAre(*grid, 1, 1, "PICTURE", 0x0E));
    EXPECT_TRUE(cellsAre(*grid, 3, 2, "H", 0x0F));
    EXPECT_TRUE(cellsAre(*grid, 4, 2, "ello", 0x03));
    EXPECT_TRUE(cellsAre(*grid, 8, 2, ",", 0x08));
    EXPECT_TRUE(cellsAre(*grid, 9, 2, " ", 0x0D));
    EXPECT_TRUE(cellsAre(*grid, 10, 2, "42", 0x0E));
    EXPECT_TRUE(cellsAre(*grid, 3, 13, "W", 0x0F));
    EXPECT_TRUE(cellsAre(*grid, 4, 13, "orld", 0x03));
    EXPECT_TRUE(cellsAre(*grid, 31, 1, "Hannah Sysop", 0x0B));
  }
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 5, 24, "^Q", 0x5B));
  EXPECT_TRUE(blanksAre(host_.callerScreen(), 1, 80, 24, 0x0F));
  // The entry is under the caller's name because CurrentWindow is 1 when the redraw is asked for.
  EXPECT_NE(host_.readLogFile().find("User  : " + "≡ Redrawing screen ≡"_cp437 + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lorvex::testing
