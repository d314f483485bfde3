#include <gtest/gtest.h>

#include "tests/abbrev/abbreviation_chat.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

struct ExpandCase {
  const char* name;
  KeyOrigin origin;
  std::string keys;
  Lines rows;  // from the window's top row
  Lines log;
};

class AbbreviationExpansion : public AbbreviationChat, public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(AbbreviationExpansion, ReplacesTheFinishedWord) {
  const auto& param = GetParam();
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(testAbbreviations()));
  for (const char c : param.keys) host_.queue({param.origin, static_cast<unsigned char>(c)});
  chat({}, [&](Door&) {
    const int top = param.origin == KeyOrigin::kSysop ? 2 : 13;
    for (std::size_t i = 0; i < param.rows.size(); ++i) {
      EXPECT_EQ(screenRow(top + static_cast<int>(i)), param.rows[i]) << "row " << i;
    }
  });
  EXPECT_EQ(conversation(logText()), param.log);
}

const std::string kLongWord(39, 'q');

INSTANTIATE_TEST_SUITE_P(
    Words, AbbreviationExpansion,
    ::testing::Values(
        ExpandCase{"OnSpace", KeyOrigin::kSysop, "brb ok\r", {"be right back ok", ""}, {"Sysop : be right back ok"}},
        ExpandCase{"OnEnter", KeyOrigin::kSysop, "I brb\r", {"I be right back", ""}, {"Sysop : I be right back"}},
        ExpandCase{"AnyLetterCase", KeyOrigin::kSysop, "BrB ok\r", {"be right back ok"}, {"Sysop : be right back ok"}},
        ExpandCase{"CallersToo", KeyOrigin::kCaller, "lol\r", {"laughing out loud"}, {"User  : laughing out loud"}},
        ExpandCase{"InsideALongerWord", KeyOrigin::kSysop, "xbrb ok\r", {"xbrb ok"}, {"Sysop : xbrb ok"}},
        ExpandCase{"BeforePunctuation", KeyOrigin::kSysop, "brb. ok\r", {"brb. ok"}, {"Sysop : brb. ok"}},
        ExpandCase{"AsLongAsTheRow", KeyOrigin::kSysop, "long\r", {"long"}, {"Sysop : long"}},
        ExpandCase{"OneShorterThanTheRow", KeyOrigin::kSysop, "fits\r", {std::string(37, 'z')},
                   {"Sysop : " + std::string(37, 'z')}},
        ExpandCase{"ToTheNextRowWhenItDoesNotFit", KeyOrigin::kSysop, "aaaaaaaaaa bbbbbbbbbb cccccccc brb\r",
                   {"aaaaaaaaaa bbbbbbbbbb cccccccc", "be right back", ""},
                   {"Sysop : aaaaaaaaaa bbbbbbbbbb cccccccc ", "Sysop : be right back"}},
        // A word longer than a row is on two rows and cannot be replaced.
        ExpandCase{"WordBrokenAcrossRows", KeyOrigin::kSysop, kLongWord + " \r",
                   {std::string(38, 'q'), "q", ""}, {"Sysop : " + std::string(38, 'q'), "Sysop : q "}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// "•" in a UTF-8 file is byte 7 in code page 437, which the host rings
// rather than paints: it shows as a bullet, and what follows stays in its
// column. The log keeps no control byte ("?" for both glyphs).
TEST_F(AbbreviationChat, BulletInAnExpansionShowsAndKeepsItsColumn) {
  host_.writeHomeFile("LORVEX.ABV", "dot\r\n\xE2\x99\xA5 a \xE2\x80\xA2 b\r\n\xE2\x89\xA1LAST LINE\xE2\x89\xA1\r\n");
  host_.sysopTypes("dot x");
  host_.callerTypes("y");
  host_.sysopTypes("z\r");
  chat({}, [&](Door&) { EXPECT_EQ(screenRow(2), "\x03 a \xF9 b xz"); });
  EXPECT_EQ(conversation(logText()), (Lines{"Sysop : ? a ? b xz", "User  : y"}));
}

// A sysop's editor left a blank after brb and a tab after lol: both still
// expand, and the file stays as the editor wrote it.
TEST_F(AbbreviationChat, BlanksAnEditorLeftAfterAnAbbreviationDoNotStopIt) {
  const std::string file = "brb \r\nbe right back\r\nlol\t\r\nlaughing out loud\r\n" + "≡LAST LINE≡"_cp437 + "\r\n";
  host_.writeHomeFile("LORVEX.ABV", file);
  host_.sysopTypes("brb lol\r");
  host_.callerTypes("LOL\r");
  chat({}, [&](Door&) {
    EXPECT_EQ(screenRow(2), "be right back laughing out loud");
    EXPECT_EQ(screenRow(13), "laughing out loud");
  });
  EXPECT_EQ(conversation(logText()), (Lines{"Sysop : be right back laughing out loud", "User  : laughing out loud"}));
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"), file);
}

TEST_F(AbbreviationChat, ElizaHearsTheExpansionAndHerWordsExpandToo) {
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(testAbbreviations()));
  host_.writeHomeFile("LORVEX.EL1", "Keywords\r\nBYE\r\nBye.\r\nfree\r\n" + "───═══\r\nHmm.\r\n───═══\r\n"_cp437 +
                                        "RIGHT_BACK\r\nSure, brb too\r\n---\r\n");
  host_.callerTypes("brb\r");
  chat({"ELIZA", "1"}, [&](Door&) { EXPECT_EQ(screenRow(2), "Sure, be right back too"); },
       {"Logging", "ElizaErrorRate = 1"});
  EXPECT_EQ(conversation(logText()), (Lines{"User  : be right back", "ELIZA : Sure, be right back too"}));
}

}  // namespace
}  // namespace lorvex::testing
