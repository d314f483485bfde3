/*
 * Runs small doors against a VirtualHost and checks what the caller and the sysop would see. Each
 * test first queues keys or files on the host, then passes a door body to runDoor, and afterwards
 * inspects the screens, logs and recorded calls. Keys from both sides form one script in the order
 * they were queued, so the order of the typing calls is part of each test. Nothing waits for real
 * input: when the script runs out, the host gives fixed answers and finally stops the door.
 */
#include "bbshost/virtual/virtual_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvex {
namespace {

using ansi::Cell;

// For bodies that need no arguments and end normally with code 0. A code set by HostExit or by the
// host stopping the door is seen in exitCode().
int runDoor(VirtualHost& host, const std::function<void(Host&)>& body) {
  return host.run([&](Host& door, const std::vector<std::string>&) {
    body(door);
    return 0;
  });
}

// Each side keeps its own cursor, but the attribute is shared. A goes to the sysop alone; B, the
// move and the clearing go to the caller alone. C then lands at column 2, row 1 for the sysop, and
// at column 11, row 5 for the caller. Both show it in 0x4F, though that was set while the caller
// was off.
TEST(VirtualHost, OutputSwitchesAndTheHostWideAttribute) {
  VirtualHost host;
  runDoor(host, [](Host& door) {
    door.HostSetColor(0x1E);
    door.HostRemoteOutput(false);
    door.HostPutChar('A');
    door.HostSetColor(0x4F);  // set while the caller is switched off
    door.HostRemoteOutput(true);
    door.HostLocalOutput(false);
    door.HostGotoXY(10, 5);
    door.HostPutChar('B');
    door.HostClearToEol();
    door.HostLocalOutput(true);
    door.HostPutChar('C');
  });
  EXPECT_EQ(host.sysopScreen().at(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(host.sysopScreen().at(2, 1), (Cell{'C', 0x4F}));
  EXPECT_EQ(host.sysopScreen().at(10, 5), (Cell{' ', 0x07}));
  EXPECT_EQ(host.callerScreen().at(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(host.callerScreen().at(10, 5), (Cell{'B', 0x4F}));
  EXPECT_EQ(host.callerScreen().at(11, 5), (Cell{'C', 0x4F}));
  EXPECT_EQ(host.callerScreen().at(80, 5), (Cell{' ', 0x4F}));
}

TEST(VirtualHost, PrintInterpretsTheHostControls) {
  VirtualHost host;
  runDoor(host, [](Host& door) {
    door.HostSetColor(0x4F);
    door.HostPrint("junk\f");
    // Here 4, 6 and 7 select the colours 0x09, 0x0E and 0x07 for what follows. The literals are
    // split because F and C would otherwise extend the hex escapes.
    door.HostPrintText("\x04" "F" "\x06" "C" "\x07" "T");
    // Backspace and CR only move the cursor, and later characters overwrite: row 2 goes from 12 to
    // 13, row 3 from xy to Zy.
    door.HostPrint("\n12\b3\nxy\rZ");
    // Through HostPutChar a 7 rings the bell, whereas in HostPrintText above it chose a colour.
    door.HostPutChar(7);
  });
  for (const auto* screen : {&host.sysopScreen(), &host.callerScreen()}) {
    EXPECT_EQ(screen->at(1, 1), (Cell{'F', 0x09}));
    EXPECT_EQ(screen->at(2, 1), (Cell{'C', 0x0E}));
    EXPECT_EQ(screen->at(3, 1), (Cell{'T', 0x07}));
    EXPECT_EQ(screen->at(20, 10), (Cell{' ', 0x07}));  // cleared in attribute 7
  }
  EXPECT_EQ(host.sysopText(1, 2, 3), "13 ");
  EXPECT_EQ(host.callerText(1, 3, 3), "Zy ");
  EXPECT_EQ(host.bells(), 1);
  EXPECT_EQ(host.sysopText(2, 3, 1), "y");  // the bell painted nothing
}

// The caller's x is swallowed because only Enter ends the wait; the sysop's Enter does, and z
// stays for the next read. The tab itself takes no column.
TEST(VirtualHost, TabWaitsForEnterFromEitherSide) {
  VirtualHost host;
  host.callerTypes("x");
  host.sysopTypes("\rz");
  int after = 0;
  runDoor(host, [&](Host& door) {
    door.HostPrint("a\tb");
    after = door.HostGetKey();
  });
  EXPECT_EQ(host.sysopText(1, 1, 3), "ab ");
  EXPECT_EQ(after, 'z');
}

// Extended keys go to the hook as the scan code times 256, so 0x24 arrives as 0x2400, and are not
// returned to the door. The second HostGetKey passes over one to reach b. HostWaitForKeys passes
// over 0x2D, drops x and returns y in upper case, leaving nothing for the poll.
TEST(VirtualHost, KeysKeepTheirOriginAndExtendedKeysReachTheHook) {
  VirtualHost host;
  host.callerTypes("a");
  host.sysopExtendedKey(0x24);
  host.sysopTypes("b");
  host.sysopExtendedKey(0x2D);
  host.callerTypes("xy");
  std::vector<int> hooked;
  std::vector<std::pair<int, bool>> keys;
  int listed = 0;
  runDoor(host, [&](Host& door) {
    door.HostInstallKeyHook(LORVEX_HOOK_SYSOP_KEYS, [&](int key) {
      hooked.push_back(key);
      return 0;
    });
    for (int i = 0; i < 2; ++i) {
      const int key = door.HostGetKey();
      keys.emplace_back(key, door.HostKeyWasRemote());
    }
    listed = door.HostWaitForKeys("YN");
    keys.emplace_back(door.HostPollKey(), false);
  });
  EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{'a', true}, {'b', false}, {0, false}}));
  EXPECT_EQ(hooked, (std::vector<int>{0x2400, 0x2D00}));
  EXPECT_EQ(listed, 'Y');
  EXPECT_FALSE(host.hookInstalled());  // the wrapper removes it when the door ends
}

TEST(VirtualHost, AUsedUpScriptAnswersAsAHangUp) {
  VirtualHost host;
  // With a page of one line, the first HostListLine already has to prompt.
  host.setListPageLength(1);
  int key = 0;
  bool remote = true;
  int fromList = 0;
  int withEscape = 0;
  std::string line = "x";
  bool yes = true;
  bool more = true;
  runDoor(host, [&](Host& door) {
    key = door.HostGetKey();
    remote = door.HostKeyWasRemote();
    fromList = door.HostWaitForKeys("YN");
    // Escape is returned only if the list allows it; the list YN yields Y instead.
    withEscape = door.HostWaitForKeys("YN\x1b");
    line = door.HostInputLine(20, 0);
    // The default is yes, but running out of keys still counts as no.
    yes = door.HostAskYesNo(true);
    door.HostListStart();
    more = door.HostListLine();
  });
  EXPECT_EQ(key, 27);
  EXPECT_FALSE(remote);
  EXPECT_EQ(fromList, 'Y');
  EXPECT_EQ(withEscape, 27);
  EXPECT_EQ(line, "");
  EXPECT_FALSE(yes);
  EXPECT_FALSE(more);
  EXPECT_TRUE(host.scriptExhausted());
}

TEST(VirtualHost, ADoorThatKeepsWaitingIsStopped) {
  VirtualHost host;
  const int code = runDoor(host, [](Host& door) {
    // The first empty reads get an answer, so a door that ignores them could loop for good. The
    // host ends it with code 250 before the loop is through, and the text after it is not printed.
    for (int i = 0; i < 5000; ++i) door.HostGetKey();
    door.HostPrint("late");
  });
  EXPECT_EQ(code, 250);
  EXPECT_EQ(host.exitCode(), 250);
  EXPECT_EQ(host.hostLog(), (std::vector<std::string>{"script exhausted: door kept waiting"}));
  EXPECT_EQ(host.sysopText(1, 1, 4), "    ");
}

struct LineCase {
  std::string typed;
  int maxLength;
  int mode;
  std::string line;
  // Ends in blanks so that the cells after the text are checked as well, which shows erased or
  // refused characters to be gone.
  std::string shown;
};

class InputLine : public testing::TestWithParam<LineCase> {};

TEST_P(InputLine, EditsEchoesAndEnds) {
  const LineCase& c = GetParam();
  VirtualHost host;
  host.callerTypes(c.typed);
  host.callerTypes("!");  // after the line: must stay queued
  std::string line;
  int next = 0;
  runDoor(host, [&](Host& door) {
    line = door.HostInputLine(c.maxLength, c.mode);
    next = door.HostGetKey();
  });
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(host.sysopText(1, 1, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(host.callerText(1, 1, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(next, '!');
}

// Mode 2 turns letters into upper case, mode 0 keeps them. Backspace on an empty line does
// nothing: two of them, then ab, three more and z leave z. With a limit of 3, def is neither
// stored nor echoed, and Enter still ends the line. The control character 1 is dropped.
INSTANTIATE_TEST_SUITE_P(Modes, InputLine,
                         testing::Values(LineCase{"MiXed 1\r", 20, 0, "MiXed 1", "MiXed 1 "},
                                         LineCase{"upper\r", 20, 2, "UPPER", "UPPER "},
                                         LineCase{"abx\bc\r", 20, 0, "abc", "abc "},
                                         LineCase{"\b\bab\b\b\bz\r", 20, 0, "z", "z  "},
                                         LineCase{"abcdef\r", 3, 0, "abc", "abc "},
                                         LineCase{"a\x01" "b\r", 20, 0, "ab", "ab "}));

TEST(VirtualHost, AskYesNoTakesTheKeysAndPrintsTheAnswer) {
  struct Case {
    std::string typed;
    bool defaultYes;
    bool yes;
    std::string shown;
  };
  // Other keys are ignored, as q is before y. Enter takes the default, while Escape means no even
  // where the default is yes.
  for (const Case& c : {Case{"qy", false, true, "Yes"}, Case{"N", true, false, "No "}, Case{"\r", true, true, "Yes"},
                        Case{"\r", false, false, "No "}, Case{"\x1b", true, false, "No "}}) {
    VirtualHost host;
    host.callerTypes(c.typed);
    // Starts as the wrong answer, so a result that is not set fails.
    bool yes = !c.yes;
    runDoor(host, [&](Host& door) { yes = door.HostAskYesNo(c.defaultYes); });
    EXPECT_EQ(yes, c.yes) << c.typed;
    EXPECT_EQ(host.callerText(1, 1, 3), c.shown) << c.typed;
  }
}

// With two lines to a page, the prompt comes after L2 and L4. The blank continues and n stops, so
// the loop counts four lines.
TEST(VirtualHost, ListingStopsAtTheMorePrompt) {
  VirtualHost host;
  host.setListPageLength(2);
  host.callerTypes(" n");
  int lines = 0;
  runDoor(host, [&](Host& door) {
    door.HostListStart();
    for (int i = 1; i <= 10; ++i) {
      door.HostPrint("L%d\n", i);
      ++lines;
      if (!door.HostListLine()) break;
    }
    door.HostPrint("END\n");
  });
  EXPECT_EQ(lines, 4);
  // The prompt is 12 columns wide; reading 13 shows that L3 replaced it without leaving a remnant.
  EXPECT_EQ(host.sysopText(1, 3, 13), "L3           ");
  // The listing's end takes the prompt's row, from its first column.
  EXPECT_EQ(host.callerText(1, 5, 13), "END          ");
  EXPECT_EQ(host.sysopText(1, 5, 13), "END          ");
  EXPECT_TRUE(host.scriptEmpty());
}

// Where the keys run out the prompt is still up: both sides were shown it.
TEST(VirtualHost, TheMorePromptStaysUpUntilAnswered) {
  VirtualHost host;
  host.setListPageLength(2);
  // The blank answers the prompt after L2. The one after L4 finds no key, so HostListLine returns
  // false and the prompt stays on row 5.
  host.callerTypes(" ");
  runDoor(host, [&](Host& door) {
    door.HostListStart();
    for (int i = 1; i <= 10; ++i) {
      door.HostPrint("L%d\n", i);
      if (!door.HostListLine()) break;
    }
  });
  EXPECT_EQ(host.callerText(1, 5, 12), "More (Y/n)? ");
  EXPECT_EQ(host.sysopText(1, 5, 12), "More (Y/n)? ");
}

TEST(VirtualHost, ScreenFilesPaintBothScreensInTheHostAttribute) {
  VirtualHost host;
  // Bold and red give the PC attribute 8 + 4 = 0x0C, which stays in force for the exclamation mark
  // printed later. The byte 0x1A ends the picture, so junk is not painted.
  host.writeHomeFile("PIC.ANS", "\x1b[1;31mHI\x1a junk");
  const std::string picture = (host.homeDir() / "PIC.ANS").string();
  const std::string missing = (host.homeDir() / "NONE.ANS").string();
  int shown = -1;
  int absent = -1;
  runDoor(host, [&](Host& door) {
    door.HostGotoXY(5, 2);
    shown = door.HostShowScreenFile(picture, "");
    door.HostPutChar('!');
    absent = door.HostShowScreenFile(missing, "");
  });
  EXPECT_EQ(shown, 0);
  // A missing file gives 2 and paints nothing, yet its path is recorded like the other.
  EXPECT_EQ(absent, 2);
  for (const auto* screen : {&host.sysopScreen(), &host.callerScreen()}) {
    EXPECT_EQ(screen->at(5, 2), (Cell{'H', 0x0C}));
    EXPECT_EQ(screen->at(6, 2), (Cell{'I', 0x0C}));
    EXPECT_EQ(screen->at(7, 2), (Cell{'!', 0x0C}));
    EXPECT_EQ(screen->at(8, 2), (Cell{' ', 0x07}));
  }
  EXPECT_EQ(host.screenFilesShown(), (std::vector<std::string>{picture, missing}));
}

// Function 60 finds the registered name regardless of case and passes the remaining word as one
// argument. The nested exit with 3 ends only the inner program: the outer door goes on to its own
// exit, and 9 is the final code.
TEST(VirtualHost, MenuFunctionsAreRecordedAndRunRegisteredPexes) {
  VirtualHost host;
  host.registerPex("enterpex", [](Host& door, const std::vector<std::string>& arguments) {
    door.HostPrint("nested %zu", arguments.size());
    door.HostExit(3);
    return 0;
  });
  int code = 0;
  runDoor(host, [](Host& door) {
    door.HostMenuFunction(7, "*!*N*Q*C");
    door.HostMenuFunction(60, "ENTERPEX one");
    door.HostExit(9);
  });
  code = host.exitCode();
  ASSERT_EQ(host.menuCalls().size(), 2u);
  EXPECT_EQ(host.menuCalls()[0].number, 7);
  EXPECT_EQ(host.menuCalls()[1].data, "ENTERPEX one");
  EXPECT_EQ(host.sysopText(1, 1, 8), "nested 1");
  EXPECT_EQ(code, 9);
}

// The clock moves by the delays alone, 1500 + 700 = 2200 ms; freezing and unfreezing are logged
// without adding to it. In std::tm the year counts from 1900 and the month from 0, so 11 is
// December.
TEST(VirtualHost, DelaysAdvanceTheVirtualClock) {
  VirtualHost host;
  runDoor(host, [](Host& door) {
    door.HostDelay(1500);
    door.HostDelay(700);
    door.HostFreezeTime();
    door.HostUnfreezeTime();
  });
  EXPECT_EQ(host.delays(), (std::vector<std::uint32_t>{1500, 700}));
  EXPECT_EQ(host.clockMs(), 2200u);
  const std::tm moment = host.environment().localTime(host.environment().now());
  EXPECT_EQ(moment.tm_year, 126);
  EXPECT_EQ(moment.tm_mon, 11);
  EXPECT_EQ(moment.tm_mday, 22);
  EXPECT_EQ(moment.tm_hour * 3600 + moment.tm_min * 60 + moment.tm_sec, 14 * 3600 + 7 * 60 + 2);
  EXPECT_EQ(host.timeEvents(), (std::vector<std::string>{"freeze", "unfreeze"}));
}

TEST(VirtualHost, TheSeedDecidesTheRandomNumbers) {
  // A new host for every draw keeps one sequence from continuing another.
  auto draw = [](unsigned seed) {
    VirtualHost host;
    host.setRandomSeed(seed);
    host.environment().seedRandom(12345);  // the door's own seeding changes nothing
    std::vector<int> numbers;
    for (int i = 0; i < 5; ++i) numbers.push_back(host.environment().nextRandom());
    return numbers;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(VirtualHost, HostDataAndDirectories) {
  VirtualHost host;
  std::string home;
  std::string name;
  std::string item;
  runDoor(host, [&](Host& door) {
    home = door.HostHomeDir();
    name = userField(door.HostUser().Name, sizeof door.HostUser().Name);
    // Item 99 has no text and comes back empty, so nothing follows the bar.
    item = door.HostItemText(11) + "|" + door.HostItemText(99);
    door.setHostChatFlag(0);
  });
  EXPECT_EQ(home.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(home));
  EXPECT_EQ(name, "John Caller");
  EXPECT_EQ(item, "Lorvex Demo BBS|");
  EXPECT_EQ(host.chatFlag(), 0);
}

}  // namespace
}  // namespace lorvex
