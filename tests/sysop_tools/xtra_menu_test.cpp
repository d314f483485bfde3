// Ctrl-X: the Xtra menu, its prompts and what each choice does and redraws.
#include <gtest/gtest.h>

#include "ansi/cp437.h"
#include "tests/sysop_tools/sysop_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

const std::string kBlankRow(80, ' ');

// Reduces the recorded menu calls to number and data, in call order, so that one comparison covers
// order, arguments and surplus calls.
std::vector<std::pair<int, std::string>> calls(const VirtualHost& host) {
  std::vector<std::pair<int, std::string>> made;
  for (const auto& call : host.menuCalls()) made.emplace_back(call.number, call.data);
  return made;
}

class XtraMenuTest : public SysopToolsFixture {};

TEST_F(XtraMenuTest, MenuIsTheSysopsAndTheCallerIsAskedToWait) {
  writeChatterHome(1);
  queue(sysop("\x18"));
  probe();
  // S takes effect without Enter, so the next probe already finds the file field open.
  queue(sysop("S"));
  probe();
  queue(sysop("\x1b"));
  runChat();
  ASSERT_EQ(snapshots_.size(), 2u);
  std::vector<CellRun> menu = {{" Xtra Menu ", 0x5B}, {"  ", 0x07}};
  // Each item becomes five runs: for "Show   " the button's left edge, "S", its right edge, then "
  // S" in white and "how   " in grey. The trailing blanks are the gap to the next button.
  for (const std::string item : {"Show   ", "Download   ", "Upload   ", "Run PEX   ", "Monologue"}) {
    const std::string letter(1, item[0]);
    menu.insert(menu.end(), {{"▌"_cp437, 0x7F}, {letter, 0x70}, {"▐"_cp437, 0x78}, {" " + letter, 0x0F},
                             {item.substr(1), 0x07}});
  }
  expectRuns(snapshots_[0].sysop, 1, 24, menu);
  EXPECT_EQ(rowText(snapshots_[0].caller, 1, 24, 80),
            std::string(29, ' ') + "Please wait a moment..." + std::string(28, ' '));
  // S asks for the file on the sysop's row only.
  expectRuns(snapshots_[1].sysop, 1, 24, {{"F", 0x0F}, {"ile ", 0x07}, {": ", 0x0F}, {std::string(70, ' '), 0x1E},
                                          {"   ", 0x07}});
  EXPECT_EQ(rowText(snapshots_[1].caller, 1, 24, 80), rowText(snapshots_[0].caller, 1, 24, 80));
}

// One choice in the menu with all that it should leave behind: the menu calls in order, the log
// text without its "Sysop : " prefix, and the number of full redraws.
struct ChoiceCase {
  const char* name;
  Script keys;  // after Ctrl-X
  std::vector<std::pair<int, std::string>> calls;
  std::string logged;  // empty: nothing of the menu is logged
  int redraws;
};

void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.name; }

class ChoiceTest : public XtraMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, ChoiceRunsItsActionLogsAndRedrawsAsItShould) {
  const ChoiceCase& choice = GetParam();
  writeChatterHome(1);
  // Ctrl-X is put in front here, so a case lists just the keys pressed inside the menu;
  // MonologueOff adds a second Ctrl-X of its own.
  queue(sysop("\x18") + choice.keys);
  runChat([&](Door& door) {
    // The chat screen is whole again, on the sysop's status row too.
    EXPECT_EQ(host_.sysopText(1, 1, 9), "Picture 1");
    EXPECT_EQ(host_.sysopText(5, 24, 2), "^Q");
    EXPECT_EQ(door.windows.CurrentAttribute, door.chatter.LowerColor);
  });
  EXPECT_EQ(calls(host_), choice.calls);
  const std::string log = logText();
  if (choice.logged.empty()) {
    // "Xtra" is the part that the expected messages share, as some spell it "Xtra Menu" and others
    // "Xtra menu".
    EXPECT_EQ(log.find("Xtra"), std::string::npos);
  } else {
    // The line end is part of the search, so extra text after the message fails too; the upload
    // messages, for one, end at the quote.
    EXPECT_NE(log.find("Sysop : " + choice.logged + "\r\n"), std::string::npos) << choice.logged;
  }
  EXPECT_EQ(redraws(), choice.redraws);
}

// With no EnterPEX setting the bundled enterpex makes the pause.
const std::pair<int, std::string> kPause{60, "enterpex"};

// Typed names arrive in capitals: "readme.txt" is passed on as "README.TXT". Escape in a field
// does not cancel the action but runs it with empty data, so "Sread" and Escape gives {39, ""} and
// drops "read". Showing a file is the one action here followed by the pause. Show, upload, run and
// a declined exit after download cost one redraw each, while switching monologue mode or leaving
// the menu costs none.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"ShowNamed", sysop("Sreadme.txt\r"), {{39, "README.TXT"}, kPause},
                   "≡ Xtra Menu : Viewing file README.TXT ≡"_cp437, 1},
        ChoiceCase{"ShowEscape", sysop("Sread\x1b"), {{39, ""}, kPause}, "≡ Xtra Menu : Viewing file  ≡"_cp437, 1},
        ChoiceCase{"UploadNamed", sysop("Uin/box\r"), {{33, "IN/BOX"}}, "≡ Xtra Menu : Uploading to 'IN/BOX'"_cp437, 1},
        ChoiceCase{"UploadEscape", sysop("U\x1b"), {{33, ""}}, "≡ Xtra Menu : Uploading to ''"_cp437, 1},
        ChoiceCase{"RunNamed", sysop("Rgame\r"), {{60, "GAME"}}, "≡ Xtra Menu : Running PEX GAME ≡"_cp437, 1},
        ChoiceCase{"RunEscape", sysop("R\x1b"), {{60, ""}}, "≡ Xtra Menu : Running PEX  ≡"_cp437, 1},
        // The caller's keys choose nothing and type nothing into the field.
        ChoiceCase{"CallerKeysIgnored", caller("UM\r") + sysop("S") + caller("zz\x1b") + sysop("a\r"),
                   {{39, "A"}, kPause}, "≡ Xtra Menu : Viewing file A ≡"_cp437, 1},
        ChoiceCase{"DownloadAndStay", sysop("Dn"), {{32, "/A /I /T"}}, "≡ Xtra Menu : Downloading files ≡"_cp437, 1},
        ChoiceCase{"Monologue", sysop("m"), {}, "≡ Xtra menu : Monologue mode turned on ≡"_cp437, 0},
        ChoiceCase{"MonologueOff", sysop("M\x18M"), {}, "≡ Xtra menu : Monologue mode turned off ≡"_cp437, 0},
        ChoiceCase{"Enter", sysop("\r"), {}, "", 0},
        ChoiceCase{"Escape", sysop("\x1b"), {}, "", 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& caseInfo) { return std::string(caseInfo.param.name); });

// With yes the chat ends once the download returns: no redraw, no key read.
TEST_F(XtraMenuTest, DownloadWithYesEndsTheChatAfterTheDownload) {
  writeChatterHome(1);
  // The literal is split because D is a hex digit and would otherwise be read as part of the \x18
  // escape. The "zz" is there to be left over.
  queue(sysop("\x18" "Dy" "zz"));
  runChat([&](Door& door) {
    EXPECT_TRUE(door.chat.QuitFlag);
    // The unread "zz" shows that the chat loop took no further key after the "y".
    EXPECT_FALSE(host_.scriptEmpty());
    const std::string prompt = "Automatically exit Lorvex after download Yes";
    // The prompt with its answer is still on row 1 of both screens, since no redraw has replaced
    // it with the picture.
    EXPECT_EQ(host_.sysopText(1, 1, 44), prompt);
    EXPECT_EQ(host_.callerText(1, 1, 44), prompt);
  });
  EXPECT_EQ(calls(host_), (std::vector<std::pair<int, std::string>>{{32, "/A /I /T"}}));
  EXPECT_EQ(redraws(), 0);
}

// The keys include their own Ctrl-X, because a case may open the menu more than once or just leave
// it.
struct MonologueCase {
  const char* name;
  Script keys;
  bool on;
};

void PrintTo(const MonologueCase& monologue, std::ostream* out) { *out << monologue.name; }

class MonologueTest : public XtraMenuTest, public ::testing::WithParamInterface<MonologueCase> {};

// Only the status row changes: the caller's row 24 and the sysop's indicator.
TEST_P(MonologueTest, MonologueSwitchesTheNoticeAndTheIndicator) {
  const MonologueCase& monologue = GetParam();
  writeChatterHome(1);
  queue(monologue.keys);
  runChat([&](Door& door) {
    EXPECT_EQ(door.chat.MonologueMode, monologue.on);
    // Column 3 of the status row is the indicator: "M" while the mode is on, a blank otherwise.
    EXPECT_EQ(host_.sysopText(3, 24, 1), monologue.on ? "M" : " ");
    if (monologue.on) {
      // These runs cover columns 1 to 68 (11 + 19 + 38 cells) and check the colours;
      // MonologueWaitTest compares the text of the whole row.
      expectRuns(host_.callerScreen(), 1, 24,
                 {{std::string(11, ' '), 0x0F}, {" Monologue mode    ", 0x0C},
                  {"Only the sysop can type at this moment", 0x0F}});
    } else {
      EXPECT_EQ(host_.callerText(1, 24, 80), kBlankRow);
    }
  });
}

// "Off" goes through the menu twice, so it proves the switch back; "MenuLeftWithEscape" proves
// that opening the menu alone turns nothing on and that the wait notice is cleared from the
// caller's row.
INSTANTIATE_TEST_SUITE_P(Monologue, MonologueTest,
                         ::testing::Values(MonologueCase{"On", sysop("\x18M"), true},
                                           MonologueCase{"Off", sysop("\x18M\x18M"), false},
                                           MonologueCase{"MenuLeftWithEscape", sysop("\x18\x1b"), false}),
                         [](const ::testing::TestParamInfo<MonologueCase>& caseInfo) {
                           return std::string(caseInfo.param.name);
                         });

// The opening must leave its prompt waiting, since the probe that follows has to find it open.
struct WaitCase {
  const char* name;
  Script opening;
};

void PrintTo(const WaitCase& wait, std::ostream* out) { *out << wait.name; }

class MonologueWaitTest : public XtraMenuTest, public ::testing::WithParamInterface<WaitCase> {};

// The notice to wait replaces the monologue notice whole: none of it shows
// around the words, and it is back once the sysop is done.
TEST_P(MonologueWaitTest, TheCallerReadsTheWaitNoticeAlone) {
  writeChatterHome(1);
  // Monologue mode has to be on before the prompt opens, so that there is a notice for the wait
  // text to replace.
  queue(sysop("\x18M"));
  queue(GetParam().opening);
  probe();
  // Escape leaves either prompt without a choice, after which the monologue notice must be back.
  queue(sysop("\x1b"));
  runChat([&](Door&) {
    EXPECT_EQ(
        host_.callerText(1, 24, 80),
        std::string(11, ' ') + " Monologue mode    Only the sysop can type at this moment" + std::string(12, ' '));
  });
  ASSERT_EQ(snapshots_.size(), 1u);
  // The monologue notice spans columns 12 to 68 and the wait text only 30 to 52, so writing over
  // it without clearing would leave words on both sides. Comparing all 80 cells catches that.
  EXPECT_EQ(rowText(snapshots_[0].caller, 1, 24, 80),
            std::string(29, ' ') + "Please wait a moment..." + std::string(28, ' '));
}

// Both prompts take over row 24, each reached by its own key, and must treat the caller's notice
// alike.
INSTANTIATE_TEST_SUITE_P(Prompts, MonologueWaitTest,
                         ::testing::Values(WaitCase{"XtraMenu", sysop("\x18")},
                                           WaitCase{"ChatterPrompt", sysop("\x11")}),
                         [](const ::testing::TestParamInfo<WaitCase>& caseInfo) {
                           return std::string(caseInfo.param.name);
                         });

}  // namespace
}  // namespace lorvex::testing
