#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "ansi/cp437.h"
#include "door/chat/door_entry.h"
#include "door/chat/main_loop.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

std::string ruleLine() {
  return "· · ──-────"_cp437 + std::string(56, '\xCD') + "────-──- · ·"_cp437;
}

std::string header() {
  return ruleLine() + "\r\n Chat with John Caller (John Caller) at Tue Dec 22 14:07:00 2026\r\n" + ruleLine() +
         "\r\n";
}

std::string elizaFile() {
  return "Test keywords\r\nBYE\r\nBye now!\r\nGreetings:\r\nHello there\r\n"
         "───═══\r\nTell me more.\r\n───═══\r\nHELLO\r\nHi!\r\n---\r\n"_cp437;
}

class DoorRunTest : public DoorFixture {};

TEST_F(DoorRunTest, LogHeaderIsWrittenWithLoggingOff) {
  writeHome();
  host_.sysopTypes("hi\r\x1b");
  EXPECT_EQ(runDoor(), 0);
  EXPECT_EQ(ruleLine().size(), 79u);
  EXPECT_EQ(logText(), header());
}

TEST_F(DoorRunTest, LoggingOnAddsTheRowsTyped) {
  writeHome({"Logging"});
  host_.sysopTypes("hi there\r");
  host_.callerTypes("hello");
  host_.sysopTypes("\x1b");
  runDoor();
  // The caller's unfinished row is part of the conversation too.
  EXPECT_EQ(logText(), header() + "Sysop : hi there\r\nUser  : hello\r\n");
}

// The current window's row first, then the other's.
TEST_F(DoorRunTest, UnfinishedRowsOfBothWindowsAreLoggedAtTheEnd) {
  writeHome({"Logging"});
  host_.callerTypes("see you");
  host_.queue({KeyOrigin::kCaller, 27});  // ignored: UserESC is off
  host_.sysopTypes("bye now\x1b");
  runDoor();
  EXPECT_EQ(logText(), header() + "Sysop : bye now\r\nUser  : see you\r\n");
}

TEST_F(DoorRunTest, StartsAndEndsWithTheBannersOnBothScreens) {
  writeHome();
  host_.sysopTypes("\x1b");
  runDoor();
  EXPECT_EQ(host_.sysopText(1, 1, 4), "··──"_cp437);
  EXPECT_EQ(host_.callerScreen(), host_.sysopScreen());
  EXPECT_FALSE(host_.hookInstalled());
  EXPECT_EQ(host_.timeEvents(), (std::vector<std::string>{"unfreeze"}));
  EXPECT_EQ(host_.chatFlag(), 0);
}

TEST_F(DoorRunTest, ChatScreenShowsThePictureAndTheLoadingLineIsGone) {
  writeHome({"FreezeTime = No"});
  withDoor({}, [&](Door&) {
    EXPECT_EQ(host_.sysopText(1, 1, 12), "Test picture");
    EXPECT_EQ(host_.callerText(1, 1, 12), "Test picture");
  });
  EXPECT_EQ(host_.timeEvents(), (std::vector<std::string>{"freeze", "unfreeze"}));
}

TEST_F(DoorRunTest, MissingChatterEndsAtOnceWithTheCallersTimeRunningAgain) {
  writeHome({"FreezeTime"});
  std::filesystem::remove(host_.homeDir() / "LORVEX1.CFG");
  host_.sysopTypes("x");
  EXPECT_EQ(runDoor(), 1);  // the host learns that the door could not run
  EXPECT_EQ(host_.sysopText(1, 1, 20), "Loading Lorvex...   ");
  const std::string shown = "*ERROR* : LORVEX1.CFG missing !   ";
  EXPECT_EQ(host_.sysopText(1, 2, static_cast<int>(shown.size())), shown);
  EXPECT_EQ(host_.hostLog(),
            std::vector<std::string>{"Lorvex : " + (host_.homeDir() / "LORVEX1.CFG").string() + " missing !"});
  EXPECT_FALSE(host_.scriptEmpty());  // no key was read
  EXPECT_EQ(host_.timeEvents(), (std::vector<std::string>{"freeze", "unfreeze"}));
  EXPECT_FALSE(host_.hookInstalled());
}

// A home copied with its dates kept (cp -a, rsync -a) keeps its LORVEX.BCF:
// the door must still find its files in the home it runs in now.
TEST_F(DoorRunTest, AHomeMovedWithItsSettingsCacheFindsItsFilesWhereItIsNow) {
  std::filesystem::path copy;
  {
    DoorFixture::writeHome();
    // Saved an hour before the door starts: the cache is made only of an INI whose DOS time step is over.
    const auto anHourBefore = std::chrono::system_clock::from_time_t(host_.wallClock() - 3600);
    std::filesystem::last_write_time(host_.homeDir() / "LORVEX.INI", std::chrono::file_clock::from_sys(anHourBefore));
    host_.sysopTypes("\x1b");
    EXPECT_EQ(runDoor(), 0);
    ASSERT_TRUE(std::filesystem::exists(host_.homeDir() / "LORVEX.BCF"));
    copy = std::filesystem::temp_directory_path() / ("lorvex-moved-" + std::to_string(::getpid()));
    std::filesystem::remove_all(copy);
    std::filesystem::copy(host_.homeDir(), copy, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(host_.homeDir())) {
      std::filesystem::last_write_time(copy / entry.path().filename(), std::filesystem::last_write_time(entry));
      std::filesystem::remove(entry.path());  // the old place is gone
    }
  }
  VirtualHost moved;
  for (const auto& entry : std::filesystem::directory_iterator(copy)) {
    std::filesystem::copy_file(entry.path(), moved.homeDir() / entry.path().filename());
    std::filesystem::last_write_time(moved.homeDir() / entry.path().filename(), std::filesystem::last_write_time(entry));
  }
  std::filesystem::remove_all(copy);
  moved.sysopTypes("\x1b");
  const int result = moved.run([&moved](Host& host, const std::vector<std::string>& arguments) {
    return LorvexMain(host, moved.environment(), arguments);
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(moved.hostLog().empty());
  EXPECT_NE(moved.readLogFile().find("Chat with"), std::string::npos);
}

// File names are appended to LorvexPath: one written without its last "/" works too.
TEST_F(DoorRunTest, ALorvexPathWithoutItsSeparatorFindsTheFiles) {
  const std::filesystem::path files = host_.homeDir() / "files";
  std::filesystem::create_directory(files);
  std::string path = files.string();
  while (!path.empty() && path.back() == '/') path.pop_back();
  writeHome({"LorvexPath = " + path});
  std::filesystem::rename(host_.homeDir() / "LORVEX1.CFG", files / "LORVEX1.CFG");
  std::filesystem::rename(host_.homeDir() / "LORVEX1.ANS", files / "LORVEX1.ANS");
  withDoor({}, [&](Door&) { EXPECT_EQ(host_.sysopText(1, 1, 12), "Test picture"); });
  EXPECT_TRUE(host_.hostLog().empty());
}

struct ArgumentCase {
  std::vector<std::string> arguments;
  bool eliza;
};

class ArgumentTest : public DoorFixture, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentTest, ElizaStartsOnlyWithANumberedKeywordFile) {
  writeHome();
  host_.writeHomeFile("LORVEX.EL2", elizaFile());
  host_.writeHomeFile("LORVEX.EL1", elizaFile());
  const bool eliza = GetParam().eliza;
  withDoor(GetParam().arguments, [&](Door&) {
    EXPECT_EQ(host_.sysopText(3, 24, 1), eliza ? "E" : " ");
    // Eliza greets in the sysop's window when she starts the chat.
    EXPECT_EQ(host_.sysopText(2, 2, 11), eliza ? "Hello there" : "           ");
  });
  EXPECT_EQ(host_.chatFlag(), eliza ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, ArgumentTest,
                         ::testing::Values(ArgumentCase{{"eliza", "2"}, true}, ArgumentCase{{"ELIZA", "1x"}, true},
                                           ArgumentCase{{"ELIZA"}, false}, ArgumentCase{{"ELIZA", "word"}, false},
                                           ArgumentCase{{}, false}, ArgumentCase{{"chat", "2"}, false}));

struct MissingKeywordsCase {
  const char* name;
  const char* keywordFile;  // LORVEX.EL7, or nullptr for none
  const char* problem;
};

class ElizaStartWithoutKeywords : public DoorFixture, public ::testing::WithParamInterface<MissingKeywordsCase> {};

// Nobody would answer the caller: the chat is a sysop chat, and the sysop
// learns why on the status row and in the host log.
TEST_P(ElizaStartWithoutKeywords, IsASysopChatThatSaysWhy) {
  writeHome({"Logging"});
  if (GetParam().keywordFile != nullptr) host_.writeHomeFile("LORVEX.EL7", GetParam().keywordFile);
  host_.sysopTypes("hi\r");
  withDoor({"ELIZA", "7"}, [&](Door& door) {
    const std::string notice = std::string(" LORVEX.EL7 ") + GetParam().problem + " - Eliza stays off";
    EXPECT_EQ(host_.sysopText(1, 24, 79), notice + std::string(79 - notice.size(), ' '));
    EXPECT_EQ(host_.callerText(1, 24, 79), std::string(79, ' '));
    EXPECT_EQ(host_.sysopScreen().at(2, 24).attribute, 91);  // StatHighColor
    RunMainLoop(door);
  });
  EXPECT_EQ(host_.hostLog(), (std::vector<std::string>{"Lorvex : " + host_.homeDir().string() + "LORVEX.EL7 " +
                                                       GetParam().problem + " - Eliza stays off"}));
  EXPECT_EQ(conversation(logText()), (std::vector<std::string>{"Sysop : hi"}));
  EXPECT_EQ(host_.screenFilesShown().size(), 1u) << "no AFTERELZ.ANS after a sysop chat";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ElizaStartWithoutKeywords,
    ::testing::Values(MissingKeywordsCase{"Missing", nullptr, "is missing"},
                      MissingKeywordsCase{"NoKeywords", "Empty\r\nBYE\r\nBye.\r\nfree\r\n", "holds no keywords"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(DoorRunTest, ElizaChatEndsWithTheAfterElizaScreenAndThePause) {
  writeHome({"EnterPEX = enterpex", "ElizaESC"});
  host_.writeHomeFile("LORVEX.EL1", elizaFile());
  host_.writeHomeFile("AFTERELZ.ANS", "Thanks for chatting\x1a");
  host_.callerTypes("\x1b");
  runDoor({"ELIZA", "1"});
  ASSERT_EQ(host_.screenFilesShown().size(), 2u);
  EXPECT_TRUE(host_.screenFilesShown()[1].ends_with("/AFTERELZ.ANS"));
  ASSERT_FALSE(host_.menuCalls().empty());
  EXPECT_EQ(host_.menuCalls().back().number, 60);
  EXPECT_EQ(host_.menuCalls().back().data, "enterpex");
}

TEST_F(DoorRunTest, KeysTypedDuringThePauseAreDroppedAndLaterOnesTyped) {
  writeHome();
  host_.sysopTypes("\x0f" "lost");  // Ctrl-O: help, then the pause PEX drops these
  host_.endOfPause();
  host_.sysopTypes("kept");
  withDoor({}, [&](Door& door) {
    RunMainLoop(door);
    EXPECT_EQ(host_.sysopText(2, 2, 5), "kept ");
  });
}

TEST_F(DoorRunTest, DefaultStatLineNineDrawsALineAtRandom) {
  writeHome({"DefaultStatLine = 9"});
  std::set<std::string> seen;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    VirtualHost host;
    host.writeHomeFile("LORVEX.INI", iniText({"DefaultStatLine = 9"}));
    host.writeHomeFile("LORVEX1.CFG", chatterText());
    host.setRandomSeed(seed);
    host.run([&](Host& bound, const std::vector<std::string>& args) {
      Door door(bound, host.environment());
      if (StartUpDoor(door, args)) seen.insert(host.sysopText(1, 24, 79));
      return 0;
    });
  }
  EXPECT_GE(seen.size(), 3u);
}

// Another user who may write in the log directory puts a link to a file of
// the door's user in the log's place: the chat is not appended to that file
// (a caller's "$(...)" would have run at the user's next login, had it been
// a shell's start-up file), and the sysop is told the log cannot be written.
TEST_F(DoorRunTest, AnotherUsersLinkInTheLogsPlaceIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  writeHome({"Logging"});
  const std::filesystem::path victim = host_.homeDir() / "profile";
  std::ofstream(victim) << "mine\n";
  const std::filesystem::path log = host_.logDir() / "LORVEX.LOG";
  std::filesystem::remove(log);
  std::filesystem::create_symlink(victim, log);
  ASSERT_EQ(::lchown(log.c_str(), 65534, 65534), 0);
  host_.callerTypes("$(touch owned)\r");
  withDoor({}, [&](Door& door) {
    RunMainLoop(door);
    const std::string notice = " LORVEX.LOG cannot be written: Permission denied";
    EXPECT_EQ(host_.sysopText(1, 24, 79), notice + std::string(79 - notice.size(), ' '));
  });
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine\n");
}

// An abbreviation file from elsewhere whose expansion holds controls: on the
// screens each byte is its glyph, and in the log each control is "?", so
// that cat of the log neither answers into the shell (ESC [6n), sets the
// title (ESC ] 0;...BEL) nor writes over what came before (BS).
TEST_F(DoorRunTest, AnAbbreviationsControlsReachTheLogAsQuestionMarks) {
  writeHome({"Logging"});
  host_.writeHomeFile("LORVEX.ABV", "evil\r\nA\x1b]0;X\a\x1b[6nB\b\bC\x01\x7f\r\n\xF0LAST LINE\xF0\r\n");
  host_.callerTypes("say evil \r");
  host_.sysopTypes("\x1b");
  runDoor();
  EXPECT_EQ(conversation(logText()), (std::vector<std::string>{"User  : say A?]0;X??[6nB??C?? "}));
}

// Code page 437 text that a UTF-8 terminal reads as a C1 control, from the
// caller's keys or name: cat of the log would have the sysop's terminal
// answer into the shell (┬¢6n is CSI 6n) or take an OSC (┬¥ ... ┬£).
struct LoggedText {
  const char* typed;   // code page 437, as the caller types it or the BBS names it
  const char* logged;  // as LORVEX.LOG keeps it
};

class LogOnAUtf8Terminal : public DoorRunTest, public ::testing::WithParamInterface<LoggedText> {};

TEST_P(LogOnAUtf8Terminal, KeepsNoC1ControlFromTheCallersKeysOrName) {
  writeHome({"Logging"});
  setUserField(host_.user().Name, sizeof host_.user().Name, GetParam().typed);
  host_.callerTypes(GetParam().typed);
  host_.sysopTypes("\x1b");
  runDoor();
  const std::string log = logText();
  const std::string logged = GetParam().logged;
  EXPECT_NE(log.find(" Chat with " + logged + " (" + logged + ") at "), std::string::npos);
  EXPECT_EQ(conversation(log), (std::vector<std::string>{"User  : " + logged}));
}

// In octal, so that no digit after a byte runs on into it: \302 is 0xC2, \233 0x9B.
INSTANTIATE_TEST_SUITE_P(Cases, LogOnAUtf8Terminal,
                         ::testing::Values(LoggedText{"x\302\2336n", "x?\2336n"},
                                           LoggedText{"\302\2350;t\302\234", "?\2350;t?\234"},
                                           LoggedText{"\302\200\302\237", "?\200?\237"},
                                           // not a control: kept as typed
                                           LoggedText{"\302\304\302\240\202\233", "\302\304\302\240\202\233"}));

}  // namespace
}  // namespace lorvex::testing
