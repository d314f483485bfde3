// Ctrl-O: the help screen, and the pause PEX after it.
#include <gtest/gtest.h>

#include "ansi/cp437.h"
#include "pausepex/enter_prompt.h"
#include "tests/sysop_tools/sysop_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

// The indent keeps the attribute the line above ended in.
std::vector<CellRun> keyLine(const std::string& key, const std::string& what, std::uint8_t indent = 0x07) {
  return {{std::string(15, ' '), indent}, {"CTRL", 0x0B}, {"-", 0x03}, {key + " ", 0x0B}, {": " + what, 0x07}};
}

std::vector<CellRun> ruleLine() {
  return {{"··──"_cp437, 0x08}, {"──"_cp437, 0x05}, {std::string(9, '\xC4'), 0x0D}, {"──"_cp437, 0x05},
          {"──·· ··──"_cp437, 0x08}, {"──"_cp437, 0x05}, {std::string(23, '\xC4'), 0x0D}, {"──"_cp437, 0x05},
          {"──·· ··──"_cp437, 0x08}, {"──"_cp437, 0x05}, {std::string(9, '\xC4'), 0x0D}, {"──"_cp437, 0x05},
          {"──··"_cp437, 0x08}};
}

class HelpScreenTest : public SysopToolsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HelpScreenTest, HelpScreenShowsTheKeysWithTheCurrentColorModeInWhite) {
  const int colorMode = GetParam();
  writeChatterHome(1, {"ColorMode = " + std::to_string(colorMode)});
  queue(sysop("\x0f"));
  probe();
  runChat([&](Door& door) {
    // Afterwards the chat screen is back.
    EXPECT_EQ(host_.sysopText(1, 1, 9), "Picture 1");
    EXPECT_EQ(door.windows.CurrentAttribute, door.chatter.LowerColor);
  });
  EXPECT_EQ(redraws(), 1);

  ASSERT_EQ(snapshots_.size(), 1u);
  const ansi::CellGrid& screen = snapshots_[0].sysop;
  EXPECT_EQ(snapshots_[0].caller, screen);  // both sides see it
  for (const int row : {1, 3}) expectRuns(screen, 1, row, ruleLine());
  EXPECT_EQ(screen.rowText(2), std::string(80, ' '));
  for (const int row : {4, 14}) expectRuns(screen, 1, row, {{std::string(79, '\xDC'), 0x0F}});
  for (const int row : {6, 16}) expectRuns(screen, 1, row, {{std::string(79, '\xDF'), 0x08}});
  expectRuns(screen, 1, 5, {{std::string(27, ' ') + "Special keys during chat" + std::string(28, ' '), 0x70}});
  expectRuns(screen, 1, 15, {{std::string(79, ' '), 0x70}});
  expectRuns(screen, 1, 7, keyLine("O", "This help screen", 0x08));
  expectRuns(screen, 1, 8, keyLine("R", "Redraw screen"));
  expectRuns(screen, 1, 9, keyLine("W", "Clear your window"));
  expectRuns(screen, 1, 11, keyLine("P", "Change Fade Palette"));
  expectRuns(screen, 1, 12, keyLine("L", "List Abbreviations"));
  expectRuns(screen, 1, 13, keyLine("A", "Switch to alternate character set"));

  std::vector<CellRun> modeLine = keyLine("F", "Change ColorMode (");
  const char* const names[] = {"Normal", "FreakOut", "Fade", "MaftFade"};
  for (int mode = 0; mode < 4; ++mode) {
    modeLine.push_back({names[mode], static_cast<std::uint8_t>(mode == colorMode ? 0x0F : 0x07)});
    modeLine.push_back({mode < 3 ? ", " : ")", 0x07});
  }
  expectRuns(screen, 1, 10, modeLine);
}

INSTANTIATE_TEST_SUITE_P(ColorModes, HelpScreenTest, ::testing::Values(0, 1, 2, 3));

class PausePexTest : public SysopToolsFixture {};

// With no EnterPEX setting the help screen still waits, in the bundled enterpex.
TEST_F(PausePexTest, EmptyEnterPexRunsTheBundledEnterpex) {
  writeChatterHome(1);
  host_.registerPex("enterpex", EnterPexMain);
  queue(sysop("\x0f"));
  probe();
  queue(caller("\r"));
  runChat();
  ASSERT_EQ(host_.menuCalls().size(), 1u);
  EXPECT_EQ(host_.menuCalls()[0].number, 60);
  EXPECT_EQ(host_.menuCalls()[0].data, "enterpex");
  ASSERT_EQ(snapshots_.size(), 1u);
  EXPECT_EQ(rowText(snapshots_[0].caller, 16, 7, 13), "CTRL-O : This");
}

// enterpex waits for the caller's Enter under the help screen; what is typed
// after it is dropped before the chat goes on.
TEST_F(PausePexTest, KeysTypedDuringThePauseAreGone) {
  writeChatterHome(1, {"EnterPEX = enterpex"});
  host_.registerPex("enterpex", EnterPexMain);
  queue(sysop("\x0f"));
  probe();
  queue(caller("q\r") + caller("abc") + sysop("xyz"));
  runChat([&](Door&) {
    EXPECT_TRUE(host_.scriptEmpty());
    EXPECT_EQ(host_.sysopText(2, 2, 3), "   ");
    EXPECT_EQ(host_.sysopText(2, 13, 3), "   ");
  });
  ASSERT_EQ(host_.menuCalls().size(), 1u);
  EXPECT_EQ(host_.menuCalls()[0].data, "enterpex");
  // The prompt stood on the help screen while it waited: two rows below the box.
  ASSERT_EQ(snapshots_.size(), 1u);
  EXPECT_EQ(rowText(snapshots_[0].caller, 21, 19, 3), "·─-"_cp437);
}

}  // namespace
}  // namespace lorvex::testing
