// Ctrl-E in the middle of a chat: Eliza takes over the sysop's window.
#include <gtest/gtest.h>

#include <functional>

#include "door/chat/main_loop.h"
#include "tests/eliza/eliza_chat.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

const std::string kKeywords =
    keywordFileText("BYE", "Bye.", {"Hello!"}, {"Go on."}, {"_I_AM_", "You are ~r?", "---"});

class ElizaSwitch : public DoorFixture {
 protected:
  // Runs a sysop chat over keys, then check() while the chat screen is up.
  void chat(const Script& keys, const std::function<void()>& check) {
    writeHome({"Logging"});
    for (const auto& key : keys) host_.queue(key);
    withDoor({}, [&](Door& door) {
      RunMainLoop(door);
      check();
    });
  }

  // A row of the sysop's window, without trailing blanks.
  std::string sysopRow(int row) const {
    std::string text = host_.sysopText(2, row, 38);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

// The sysop's half-typed row stays the sysop's, Eliza answers on a row of her
// own, and the line the caller had begun before Ctrl-E is heard whole.
TEST_F(ElizaSwitch, TakesOverOnAFreshRowAndHearsTheWholeLine) {
  host_.writeHomeFile("LORVEX.EL1", kKeywords);
  chat(caller("I am sad") + sysop("hold on\x05") + caller(" about my job\r"), [&] {
    EXPECT_EQ(sysopRow(2), "hold on");
    EXPECT_EQ(sysopRow(3), "You are sad about your job?");
    EXPECT_EQ(host_.callerText(2, 3, 27), "You are sad about your job?");
  });
  EXPECT_EQ(conversation(logText()),
            (Lines{"Sysop : hold on", "User  : I am sad about my job", "ELIZA : You are sad about your job?"}));
}

TEST_F(ElizaSwitch, OffAgainTheSysopGoesOnBelowEliza) {
  host_.writeHomeFile("LORVEX.EL1", kKeywords);
  chat(sysop("one\x05") + caller("I am here\r") + sysop("\x05two\r"), [&] {
    EXPECT_EQ(sysopRow(2), "one");
    EXPECT_EQ(sysopRow(3), "You are here?");
    EXPECT_EQ(sysopRow(4), "two");
  });
  EXPECT_EQ(conversation(logText()),
            (Lines{"Sysop : one", "User  : I am here", "ELIZA : You are here?", "Sysop : two"}));
}

struct UnavailableCase {
  const char* name;
  const char* keywordFile;  // nullptr: none
  const char* notice;
};

class ElizaUnavailable : public ElizaSwitch, public ::testing::WithParamInterface<UnavailableCase> {};

// Without keywords Ctrl-E tells the sysop why and leaves Eliza off: the
// caller's lines are the caller's, and nothing ends the chat.
TEST_P(ElizaUnavailable, StaysOffAndTheSysopIsTold) {
  if (GetParam().keywordFile != nullptr) host_.writeHomeFile("LORVEX.EL1", GetParam().keywordFile);
  chat(sysop("\x05") + caller("hello\r") + caller("more\r"), [&] {
    const std::string notice = std::string(" ") + GetParam().notice;
    EXPECT_EQ(host_.sysopText(1, 24, 79), notice + std::string(79 - notice.size(), ' '));
    EXPECT_EQ(host_.callerText(1, 24, 79), std::string(79, ' '));
    EXPECT_EQ(sysopRow(2), "");
  });
  EXPECT_TRUE(host_.scriptEmpty());
  EXPECT_EQ(conversation(logText()), (Lines{"User  : hello", "User  : more"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ElizaUnavailable,
    ::testing::Values(UnavailableCase{"Missing", nullptr, "LORVEX.EL1 is missing - Eliza stays off"},
                      UnavailableCase{"OnlyAFarewell", "Keywords\r\nBYE\r\nBye.\r\nfree\r\n",
                                      "LORVEX.EL1 holds no keywords - Eliza stays off"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lorvex::testing
