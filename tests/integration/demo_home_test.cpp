// The demo home: its chatters fit their pictures and a whole chat runs in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ansi/ansi_interpreter.h"
#include "chatter/chatter_line_reader.h"
#include "door/chat/door_entry.h"
#include "door/chat/main_loop.h"
#include "pausepex/enter_prompt.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {
namespace {

// Checks the demo folder's chatters in two ways. First each picture is painted into a cell grid
// and the windows from the matching definition are held against it. Then whole chats run on a
// virtual host whose home folder holds copies of the demo files. Both sides' keys are queued
// before the door starts, the screens are read once the main loop has returned but while the door
// is still up, and the log is read after the door has ended.
const std::filesystem::path kDemo = std::filesystem::path(LORVEX_SOURCE_DIR) / "demo";

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

ChatterDef demoChatter(int number) {
  std::istringstream file(readFile(kDemo / ("LORVEX" + std::to_string(number) + ".CFG")));
  ChatterDef def;
  readChatterDef(file, def);
  return def;
}

class DemoChatterTest : public ::testing::TestWithParam<int> {};

TEST_P(DemoChatterTest, WindowsLieOnBlankCellsOfThePicture) {
  const int number = GetParam();
  ansi::CellGrid picture;
  ansi::paintAnsi(picture, readFile(kDemo / ("LORVEX" + std::to_string(number) + ".ANS")));
  const ChatterDef def = demoChatter(number);
  for (const ChatterRect& window : def.Window) {
    // These are ASSERTs because the loops below index the picture with the window's corners: a bad
    // corner ends the test before a cell outside the grid is asked for.
    ASSERT_GE(window.Left, 1);
    ASSERT_LT(window.Left, window.Right);
    ASSERT_LE(window.Right, 80);
    ASSERT_GE(window.Top, 1);
    ASSERT_LE(window.Top, window.Bottom);
    ASSERT_LE(window.Bottom, 23);
    // Bottom is included but Right is not: a window with Left 5 and Right 10 is checked on columns
    // 5 to 9.
    for (int row = window.Top; row <= window.Bottom; ++row)
      for (int column = window.Left; column < window.Right; ++column)
        EXPECT_EQ(picture.at(column, row).glyph, ' ') << "chatter " << number << " at " << column << "," << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoChatterTest, ::testing::Values(1, 2, 3));

class DemoHomeTest : public DoorFixture {
 protected:
  DemoHomeTest() {
    // Subfolders are passed over, and copy_file throws if the home folder already holds a file of
    // that name.
    for (const auto& entry : std::filesystem::directory_iterator(kDemo))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), host_.homeDir() / entry.path().filename());
    host_.registerPex("enterpex", EnterPexMain);
  }
};

TEST_F(DemoHomeTest, SysopAndCallerSeeEachOthersTyping) {
  const ChatterDef def = demoChatter(1);
  // The caller's line has no Enter, so it is looked for on the screens only; the sysop's ends with
  // one and is looked for in the log too.
  host_.callerTypes("Hello sysop");
  host_.sysopTypes("Hi there\r");
  withDoor({}, [&](Door& door) {
    RunMainLoop(door);
    const auto& caller = def.Window[1];
    const auto& sysop = def.Window[0];
    for (const auto* screen : {&host_.sysopScreen(), &host_.callerScreen()}) {
      std::string callerRow, sysopRow;
      // 11 and 8 are the lengths of the two typed texts.
      for (int i = 0; i < 11; ++i) callerRow += static_cast<char>(screen->at(caller.Left + i, caller.Top).glyph);
      for (int i = 0; i < 8; ++i) sysopRow += static_cast<char>(screen->at(sysop.Left + i, sysop.Top).glyph);
      EXPECT_EQ(callerRow, "Hello sysop");
      EXPECT_EQ(sysopRow, "Hi there");
    }
    EXPECT_EQ(host_.sysopText(5, 24, 2), "^Q");  // the status line, for the sysop only
    EXPECT_EQ(host_.callerText(5, 24, 2), "  ");
  });
  EXPECT_NE(logText().find("Sysop : Hi there\r\n"), std::string::npos);
}

TEST_F(DemoHomeTest, ElizaGreetsAndAnswersTheCaller) {
  host_.callerTypes("I feel a bit lonely today\r");
  withDoor({"ELIZA", "1"}, [&](Door& door) {
    RunMainLoop(door);
    EXPECT_GT(host_.delays().size(), 20u);  // she types with pauses
  });
  const std::string log = logText();
  EXPECT_NE(log.find("User  : I feel a bit lonely today"), std::string::npos) << log;
  // This shows only that she said something; the words of her answer are left open.
  EXPECT_NE(log.find("ELIZA : "), std::string::npos) << log;
}

}  // namespace
}  // namespace lorvex::testing
