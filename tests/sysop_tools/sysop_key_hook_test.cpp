// The sysop's own keys through the host's hook: the arrows and Alt-J.
#include <gtest/gtest.h>

#include "ansi/cp437.h"
#include "tests/sysop_tools/sysop_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

constexpr int kLeft = 0x4B;
constexpr int kRight = 0x4D;
constexpr int kAltJ = 0x24;
const std::string kBlankRow(80, ' ');

struct ArrowCase {
  const char* name;
  int startLine;
  int scanCode;
  int line;
  int column;  // where a text that only that line shows begins
  std::string text;
};

void PrintTo(const ArrowCase& arrow, std::ostream* out) { *out << arrow.name; }

class ArrowTest : public SysopToolsFixture, public ::testing::WithParamInterface<ArrowCase> {};

// The status line steps and the next key lands in the window again.
TEST_P(ArrowTest, ArrowStepsTheStatusLine) {
  const ArrowCase& arrow = GetParam();
  writeChatterHome(1, {"DefaultStatLine = " + std::to_string(arrow.startLine), "CustomStatLine = Custom"});
  host_.sysopExtendedKey(arrow.scanCode);
  host_.sysopTypes("a");
  runChat([&](Door& door) {
    EXPECT_EQ(door.chat.StatLineNumber, arrow.line);
    EXPECT_EQ(host_.sysopText(arrow.column, 24, static_cast<int>(arrow.text.size())), arrow.text);
    EXPECT_EQ(host_.sysopText(2, 2, 1), "a");
    EXPECT_EQ(host_.callerText(1, 24, 80), kBlankRow);
  });
}

// Line 4 centres "Custom" (h = 3): 32 blanks from column 5, the text at 37.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowTest,
    ::testing::Values(ArrowCase{"LeftFromZeroWraps", 0, kLeft, 4, 37, "Custom"},
                      ArrowCase{"RightFromFourWraps", 4, kRight, 0, 5, "^Q Change chatter"},
                      ArrowCase{"Left", 2, kLeft, 1, 5, "               Chat started at"},
                      ArrowCase{"Right", 2, kRight, 3, 5, " Memory available : "}),
    [](const ::testing::TestParamInfo<ArrowCase>& caseInfo) { return std::string(caseInfo.param.name); });

class ShellTest : public SysopToolsFixture {};

TEST_F(ShellTest, AltJTellsTheCallerWhileTheSysopIsInTheShell) {
  writeChatterHome(1);
  host_.onMenuFunction([this](int, const std::string&) {
    snapshots_.push_back({host_.sysopScreen(), host_.callerScreen()});
  });
  host_.sysopExtendedKey(kAltJ);
  host_.sysopTypes("a");
  runChat([&](Door& door) {
    EXPECT_EQ(host_.callerText(1, 24, 80), kBlankRow);
    EXPECT_EQ(host_.sysopText(5, 24, 2), "^Q");
    EXPECT_EQ(host_.sysopText(2, 2, 1), "a");
    EXPECT_EQ(door.windows.CurrentAttribute, door.chatter.LowerColor);
  });
  ASSERT_EQ(host_.menuCalls().size(), 1u);
  EXPECT_EQ(host_.menuCalls()[0].number, 7);
  EXPECT_EQ(host_.menuCalls()[0].data, "*!*N*Q*C");
  EXPECT_NE(logText().find("Sysop : ≡ Shelling ≡\r\n"_cp437), std::string::npos);

  ASSERT_EQ(snapshots_.size(), 1u);
  expectRuns(snapshots_[0].caller, 1, 24,
             {{std::string(28, ' '), 0x0F}, {"P", 0x0F}, {"lease wait... ", 0x07}, {"S", 0x0F},
              {"helling...", 0x07}});
  EXPECT_EQ(rowText(snapshots_[0].sysop, 5, 24, 2), "^Q");
  EXPECT_EQ(rowText(snapshots_[0].sysop, 29, 24, 6).find("Please"), std::string::npos);
}

// In monologue mode the caller reads a clean shelling notice while the
// sysop is away, and the monologue notice again afterwards: the caller's keys
// are still dropped, and the row says why.
TEST_F(ShellTest, InMonologueModeTheCallerKeepsTheNotice) {
  writeChatterHome(1);
  host_.onMenuFunction([this](int, const std::string&) {
    snapshots_.push_back({host_.sysopScreen(), host_.callerScreen()});
  });
  queue(sysop("\x18M"));
  host_.sysopExtendedKey(kAltJ);
  host_.sysopTypes("a");
  runChat([&](Door& door) {
    EXPECT_TRUE(door.chat.MonologueMode);
    EXPECT_EQ(
        host_.callerText(1, 24, 80),
        std::string(11, ' ') + " Monologue mode    Only the sysop can type at this moment" + std::string(12, ' '));
    EXPECT_EQ(host_.sysopText(2, 2, 1), "a");
  });
  ASSERT_EQ(snapshots_.size(), 1u);
  EXPECT_EQ(rowText(snapshots_[0].caller, 1, 24, 80),
            std::string(28, ' ') + "Please wait... Shelling..." + std::string(26, ' '));
}

// The sysop's own prompts on row 24 stay as they are while the sysop pages
// the status line or presses Alt-J: the caller still sees only the notice
// to wait, and the sysop's typing stays in the prompt.
class PromptTest : public SysopToolsFixture {
 protected:
  void expectPromptStood(const std::string& prompt, int cursorColumn) {
    ASSERT_EQ(snapshots_.size(), 1u);
    const Snapshot& shot = snapshots_[0];
    EXPECT_EQ(rowText(shot.sysop, 1, 24, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(shot.sysop.cursorColumn(), cursorColumn);
    EXPECT_EQ(shot.sysop.cursorRow(), 24);
    EXPECT_EQ(rowText(shot.caller, 1, 24, 80), std::string(29, ' ') + "Please wait a moment..." + std::string(28, ' '));
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(rowText(shot.caller, 1, row, 80).find("AB"), std::string::npos) << "caller's row " << row;
    }
  }
};

TEST_F(PromptTest, TheXtraMenuFieldKeepsTheSysopsTyping) {
  writeChatterHome(1);
  queue(sysop("\x18"));
  host_.sysopExtendedKey(kRight);
  queue(sysop("S"));
  host_.sysopExtendedKey(kRight);
  host_.sysopExtendedKey(kAltJ);
  queue(sysop("ab"));
  probe();
  queue(sysop("\r\x1b"));
  runChat([&](Door& door) { EXPECT_EQ(door.chat.StatLineNumber, 2); });
  expectPromptStood("File : AB", 10);
  std::vector<int> menus;
  for (const auto& call : host_.menuCalls()) menus.push_back(call.number);
  EXPECT_EQ(menus, (std::vector<int>{39, 60}));  // the file, then the pause; no shell
}

TEST_F(PromptTest, TheChatterPromptKeepsTheSysopsTyping) {
  writeChatterHome(2);
  queue(sysop("\x11"));
  host_.sysopExtendedKey(kLeft);
  queue(sysop("2"));
  probe();
  queue(sysop("\r\x1b"));
  runChat([&](Door& door) {
    EXPECT_EQ(door.chat.ChatterNumber, 2);
    EXPECT_EQ(door.chat.StatLineNumber, 4);
    EXPECT_EQ(host_.sysopText(1, 1, 9), "Picture 2");
  });
  expectPromptStood("   Enter chatter number (1-2", 74);
  EXPECT_EQ(rowText(snapshots_[0].sysop, 73, 24, 1), "2");
}

// A full-screen display (help, the abbreviation list, a file shown from the
// Xtra menu) keeps its row 24, its cursor where the display has it, and the
// shell stays shut while the sysop presses an arrow or Alt-J in its pause or
// its input: the status line steps and shows when the chat screen is back.
struct DisplayCase {
  const char* name;
  Script opening;  // the keys that bring the display up
  Script closing;  // the keys that end it, where its pause does not
  int addLevel;
};

void PrintTo(const DisplayCase& display, std::ostream* out) { *out << display.name; }

class DisplayTest : public SysopToolsFixture, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTest, ArrowsAndAltJLeaveTheDisplayAlone) {
  writeChatterHome(1, {"AddAbbrevLevel = " + std::to_string(GetParam().addLevel)});
  queue(GetParam().opening);
  probe();
  host_.sysopExtendedKey(kRight);
  host_.sysopExtendedKey(kAltJ);
  probe();
  queue(GetParam().closing);
  queue(sysop("\x1b"));
  runChat([&](Door& door) {
    EXPECT_EQ(door.chat.StatLineNumber, 1);
    EXPECT_EQ(host_.sysopText(5, 24, 30), "               Chat started at");
  });
  ASSERT_EQ(snapshots_.size(), 2u);
  const Snapshot& before = snapshots_[0];
  const Snapshot& after = snapshots_[1];
  EXPECT_EQ(rowText(after.sysop, 1, 24, 80), rowText(before.sysop, 1, 24, 80));
  EXPECT_EQ(rowText(after.caller, 1, 24, 80), rowText(before.caller, 1, 24, 80));
  EXPECT_EQ(after.sysop.cursorRow(), before.sysop.cursorRow());
  EXPECT_EQ(after.sysop.cursorColumn(), before.sysop.cursorColumn());
  for (const auto& call : host_.menuCalls()) EXPECT_NE(call.number, 7) << "a shell in the middle of the display";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayTest,
    ::testing::Values(DisplayCase{"Help", sysop("\x0f"), {}, 65535},
                      DisplayCase{"Abbreviations", sysop("\x0c"), {}, 65535},
                      DisplayCase{"AbbreviationInput", sysop("\x0c") + caller("y"), caller("\r"), 0},
                      DisplayCase{"ShownFile", sysop("\x18S\r"), {}, 65535}),
    [](const ::testing::TestParamInfo<DisplayCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace lorvex::testing
