// Ctrl-Q: the prompt, the answers, the field and a chatter that cannot be loaded.
#include <gtest/gtest.h>

#include "ansi/cp437.h"
#include "tests/sysop_tools/sysop_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

// Differs from chatter 4, on which AnswerTest begins, so falling back to the default can be told
// from no change at all.
constexpr int kDefault = 3;

// Byte 0xF0 is ≡ in code page 437. The blank and sign after the number keep a search for #1 from
// matching #12.
std::string changedTo(int number) { return "Sysop : ≡ Changing chatter to #"_cp437 + std::to_string(number) + " \xF0"; }

class ChatterChangeTest : public SysopToolsFixture {
 protected:
  // The blank after the number is compared too: "Picture 1" alone would also match the start of
  // "Picture 12".
  void expectChatter(const Door& door, int number) {
    const std::string picture = "Picture " + std::to_string(number) + " ";
    EXPECT_EQ(door.chat.ChatterNumber, number);
    EXPECT_EQ(host_.sysopText(1, 1, static_cast<int>(picture.size())), picture);
    EXPECT_EQ(host_.callerText(1, 1, static_cast<int>(picture.size())), picture);
  }
};

struct AnswerCase {
  const char* name;
  int numChatters;
  Script answer;  // what follows Ctrl-Q
  int chosen;
};

void PrintTo(const AnswerCase& answerCase, std::ostream* out) { *out << answerCase.name; }

// The fixture is already a test class, so only the parameter interface is added to it.
class AnswerTest : public ChatterChangeTest, public ::testing::WithParamInterface<AnswerCase> {};

// Every case starts from chatter 4, chosen with a first Ctrl-Q.
TEST_P(AnswerTest, AnswerChoosesTheChatter) {
  const AnswerCase& answerCase = GetParam();
  writeChatterHome(answerCase.numChatters, {"DefaultChatter = 3"});
  // The literals are split because a hex escape swallows every hex digit after it: "\x114" would
  // be one character, not Ctrl-Q and a 4.
  queue(sysop("\x11" "4\r" "\x11") + answerCase.answer);
  runChat([&](Door& door) { expectChatter(door, answerCase.chosen); });
  EXPECT_NE(logText().find(changedTo(answerCase.chosen)), std::string::npos);
}

// A number out of range falls back to the default: 7 of 5 chatters gives 3. The field holds two
// characters, so "123" is read as 12, and reading stops at a letter, so "1x" is 1. In "12\b\b\b5"
// the third backspace finds the field empty and the 5 stands alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(AnswerCase{"AboveTheRange", 5, sysop("7\r"), kDefault},
                      AnswerCase{"TopOfTheRange", 12, sysop("12\r"), 12},
                      AnswerCase{"DigitsUpToALetter", 12, sysop("1x\r"), 1},
                      AnswerCase{"LeadingBlank", 12, sysop(" 9\r"), 9},
                      AnswerCase{"Zero", 12, sysop("0\r"), kDefault},
                      AnswerCase{"Empty", 12, sysop("\r"), kDefault},
                      AnswerCase{"Escape", 12, sysop("7\x1b"), kDefault},
                      AnswerCase{"WordOfNeitherRNorL", 12, sysop("x7\r"), kDefault},
                      AnswerCase{"ListTwiceThenANumber", 12, sysop("L\r" "l\r" "7\r"), 7},
                      AnswerCase{"NumberFromTheList", 12, sysop("L\r" "11\r"), 11},
                      AnswerCase{"CallerKeysIgnored", 12, caller("9\r") + sysop("8") + caller("\x1b") + sysop("\r"), 8},
                      AnswerCase{"FieldTakesTwoCharacters", 12, sysop("123\r"), 12},
                      AnswerCase{"BackspaceAtLengthZero", 12, sysop("\b\b7\r"), 7},
                      AnswerCase{"BackspacePastTheStart", 12, sysop("12\b\b\b5\r"), 5}),
    [](const ::testing::TestParamInfo<AnswerCase>& caseInfo) { return std::string(caseInfo.param.name); });

// "r" is upper-cased by either input and draws rand() mod NumChatters + 1.
TEST_F(ChatterChangeTest, RandomAnswerTakesTheNextRandomNumber) {
  for (const std::string answer : {"r\r", "L\rr\r"}) {
    SCOPED_TRACE(answer);
    writeChatterHome(12, {"DefaultChatter = 3"});
    // The seed is set twice: the first draw tells what to expect, the second seeding lets the chat
    // draw that same number. A draw of 25, for example, would give 25 % 12 + 1 = 2; the added 1
    // turns remainders 0 to 11 into chatters 1 to 12.
    host_.setRandomSeed(20);
    const int expected = host_.environment().nextRandom() % 12 + 1;
    host_.setRandomSeed(20);
    queue(sysop("\x11" + answer));
    runChat([&](Door& door) { expectChatter(door, expected); });
  }
}

// No chatters configured: nothing to draw from, the default stands.
TEST_F(ChatterChangeTest, WithNoChattersRandomGivesTheDefault) {
  // RandomChatter is set as well, so the start meets the empty range just as the two answers do,
  // one at the prompt and one after the list. A remainder by zero is undefined in C++, so no draw
  // may be reduced by this count.
  writeChatterHome(0, {"DefaultChatter = 3", "RandomChatter"}, 5);
  queue(sysop("\x11" "R\r" "\x11" "L\rR\r"));
  runChat([&](Door& door) { expectChatter(door, kDefault); });
  EXPECT_NE(logText().find(changedTo(kDefault)), std::string::npos);
}

TEST_F(ChatterChangeTest, StartsWithTheDefaultChatter) {
  writeChatterHome(12, {"DefaultChatter = 3"});
  runChat([&](Door& door) { expectChatter(door, kDefault); });
}

TEST_F(ChatterChangeTest, StartsWithARandomChatter) {
  writeChatterHome(12, {"DefaultChatter = 3", "RandomChatter"});
  host_.setRandomSeed(20);
  // As with the random answer, but no key is queued: the number comes from the draw made at the
  // start.
  const int expected = host_.environment().nextRandom() % 12 + 1;
  host_.setRandomSeed(20);
  runChat([&](Door& door) { expectChatter(door, expected); });
}

TEST_F(ChatterChangeTest, PromptIsTheSysopsAndTheCallerIsAskedToWait) {
  writeChatterHome(5);
  queue(sysop("\x11"));
  // The snapshot is taken between Ctrl-Q and Enter, while the prompt is still open.
  probe();
  queue(sysop("\r"));
  runChat();
  ASSERT_EQ(snapshots_.size(), 1u);
  const Snapshot& shot = snapshots_[0];
  // The runs fill all 80 columns. With a one-digit range the prompt ends at column 71, a blank
  // follows, and the field is the two cells in 0x1E at columns 73 and 74.
  expectRuns(shot.sysop, 1, 24,
             {{"   Enter chatter number ", 0x0F}, {"(", 0x07}, {"1", 0x0B}, {"-", 0x07}, {"5, R ", 0x0B},
              {"= Random, ", 0x07}, {"L ", 0x0B}, {"= List, ", 0x07}, {"ENTER ", 0x0B}, {"= Default) ", 0x07},
              {": ", 0x0F}, {" ", 0x07}, {"  ", 0x1E}, {"      ", 0x07}});
  // The 29 blanks put the 23 characters of the text in columns 30 to 52, about the middle of the
  // row.
  expectRuns(shot.caller, 1, 24, {{std::string(29, ' '), 0x0F}, {"P", 0x0F}, {"lease wait a moment...", 0x07}});
}

TEST_F(ChatterChangeTest, FieldStopsAtItsWidthAndBackspaceAtItsStartDoesNothing) {
  writeChatterHome(12);
  queue(sysop("\x11\b"));
  probe();
  // The 3 finds both cells taken and is dropped, so the second snapshot shows 12 and Enter chooses
  // chatter 12.
  queue(sysop("123"));
  probe();
  queue(sysop("\r"));
  runChat([&](Door& door) { expectChatter(door, 12); });
  ASSERT_EQ(snapshots_.size(), 2u);
  // With two digits in the range the prompt ends at column 72, next to the field.
  expectRuns(snapshots_[0].sysop, 71, 24, {{": ", 0x0F}, {"  ", 0x1E}, {" ", 0x07}});
  expectRuns(snapshots_[1].sysop, 71, 24, {{": ", 0x0F}, {"12", 0x1E}, {" ", 0x07}});
}

// The previous chatter stays, picture and windows alike, and the screen is
// drawn afresh for both sides; the sysop's status row says why.
TEST_F(ChatterChangeTest, ChatterThatCannotBeLoadedKeepsThePreviousOne) {
  writeChatterHome(3);
  // Has to come after writeChatterHome, so that chatter 2 is within the range but its file is
  // gone.
  std::filesystem::remove(host_.homeDir() / "LORVEX2.CFG");
  // The "hi" typed after the failed change must show up in the sysop's window, which proves that
  // the chat goes on.
  queue(sysop("\x11" "2\r" "hi"));
  runChat([&](Door& door) {
    expectChatter(door, 1);
    EXPECT_EQ(host_.sysopText(2, 2, 2), "hi");
    EXPECT_EQ(host_.callerText(1, 24, 80), std::string(80, ' '));
    EXPECT_EQ(host_.sysopText(1, 24, 79), " LORVEX2.CFG cannot be read - chatter #1 stays" + std::string(33, ' '));
  });
  // A failed change must not be logged as one made; the log names the file and the chatter that
  // stays instead.
  EXPECT_EQ(logText().find(changedTo(2)), std::string::npos);
  EXPECT_NE(logText().find("Sysop : ≡ Chatter #2 cannot be read (LORVEX2.CFG) : #1 stays ≡"_cp437),
            std::string::npos);
}

// The new chatter starts with empty windows: what both had typed on their
// unfinished rows is in the log, before the change.
TEST_F(ChatterChangeTest, UnfinishedRowsAreLoggedBeforeTheWindowsAreReset) {
  writeChatterHome(2);
  // Neither text ends with Enter, so both rows are still unfinished when Ctrl-Q arrives.
  queue(caller("so then") + sysop("wait a sec") + sysop("\x11" "2\r"));
  runChat();
  const std::string log = logText();
  const auto sysopRow = log.find("Sysop : wait a sec\r\n");
  const auto callerRow = log.find("User  : so then\r\n");
  const auto change = log.find(changedTo(2));
  // find gives npos, the largest value, for a text that is missing; without these checks a log
  // lacking the change would still pass the last comparison.
  ASSERT_NE(sysopRow, std::string::npos) << log;
  ASSERT_NE(callerRow, std::string::npos) << log;
  ASSERT_NE(change, std::string::npos) << log;
  // The sysop's row is logged first although the caller typed first: the order does not follow the
  // typing.
  EXPECT_LT(sysopRow, callerRow);
  EXPECT_LT(callerRow, change);
}

}  // namespace
}  // namespace lorvex::testing
