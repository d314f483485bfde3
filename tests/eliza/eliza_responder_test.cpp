#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "door/chat/main_loop.h"
#include "door/eliza/eliza.h"
#include "tests/eliza/eliza_chat.h"

namespace lorvex::testing {
namespace {

// Eliza chats in the fixture's chatter: Eliza types into the sysop's window,
// columns 2 to 39 of rows 2 to 10.
class ElizaChat : public DoorFixture {
 protected:
  // Runs an Eliza chat with keyword file 1 until the script is used up (or
  // Eliza ends it), then check(door) before the door shuts down.
  void chat(const std::string& keywords, const std::function<void(Door&)>& check,
            const Lines& ini = {"Logging", "ElizaErrorRate = 1"}, const Lines& arguments = {"ELIZA", "1"}) {
    writeHome(ini);
    host_.writeHomeFile("LORVEX.EL1", keywords);
    withDoor(arguments, [&](Door& door) {
      RunMainLoop(door);
      check(door);
    });
  }

  // What both sides see in a row of Eliza's window, without trailing blanks.
  std::string elizaRow(int row) const {
    std::string text = host_.sysopText(2, row, 38);
    EXPECT_EQ(host_.callerText(2, row, 38), text) << "row " << row;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::uint64_t delaysTotal() const {
    return std::accumulate(host_.delays().begin(), host_.delays().end(), std::uint64_t{0});
  }
};

TEST_F(ElizaChat, FarewellInAnyLetterCaseWinsAndEndsTheChat) {
  host_.callerTypes("ok bYe now\r");
  host_.callerTypes("more\r");
  chat(keywordFileText("BYE", "See you, ~n!", {}, {"Default"}, {"BYE", "Keyword reply", "---"}), [&](Door& door) {
    EXPECT_TRUE(door.chat.QuitFlag);
    EXPECT_EQ(elizaRow(2), "See you, John Caller!");
  });
  EXPECT_FALSE(host_.scriptEmpty());  // nothing after the farewell was read
  // The farewell has no Enter: it is window 0's unfinished row, logged at the end.
  EXPECT_EQ(conversation(logText()), (Lines{"User  : ok bYe now", "ELIZA : See you, John Caller!"}));
}

class BlankFarewellKeyword : public ElizaChat, public ::testing::WithParamInterface<std::string> {};

// A blank farewell line is no farewell keyword: it would be found in every
// line and end the chat at the caller's first words.
TEST_P(BlankFarewellKeyword, EndsNothing) {
  host_.callerTypes("hello\r");
  host_.callerTypes("more\r");
  chat(keywordFileText(GetParam(), "Bye.", {}, {"Default"}, {}), [&](Door&) {
    EXPECT_EQ(elizaRow(2), "Default");
    EXPECT_EQ(elizaRow(3), "Default");
  });
  EXPECT_TRUE(host_.scriptEmpty());
  EXPECT_EQ(conversation(logText()),
            (Lines{"User  : hello", "ELIZA : Default", "User  : more", "ELIZA : Default"}));
}

INSTANTIATE_TEST_SUITE_P(Lines, BlankFarewellKeyword, ::testing::Values("", "   "));

struct AnswerCase {
  const char* name;
  const char* line;
  const char* reply;
};

class ElizaAnswers : public ElizaChat, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ElizaAnswers, TypeTheReplyOfTheFirstMatchingKeyword) {
  const auto& param = GetParam();
  host_.callerTypes(std::string(param.line) + "\r");
  chat(keywordFileText("GOODBYE", "Bye.", {}, {"Tell me more."},
                       {"_YOU_", "About me?", "---", "CAT", "Cats!", "---", "MY_CAT", "Your cat!", "---", "I_AM",
                        "Since when?", "---"}),
       [&](Door& door) {
         EXPECT_EQ(elizaRow(2), param.reply);
         EXPECT_EQ(door.windows.Windows[0].CursorRow, 3);  // the reply ended with an Enter
       });
  EXPECT_EQ(conversation(logText()),
            (Lines{std::string("User  : ") + param.line, std::string("ELIZA : ") + param.reply}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ElizaAnswers,
    ::testing::Values(AnswerCase{"YouAlone", "you", "About me?"},
                      AnswerCase{"YouBetweenWords", "I like YOU a lot", "About me?"},
                      AnswerCase{"StartOfYour", "your dog", "Tell me more."},
                      AnswerCase{"YouBeforeQuestionMark", "you?", "Tell me more."},
                      AnswerCase{"FirstInFileOrderWins", "my cat", "Cats!"},
                      AnswerCase{"UnderscoreIsASpace", "so i am here", "Since when?"},
                      AnswerCase{"OnlySpacesGetTheDefault", "   ", "Tell me more."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class ElizaSymbols : public ElizaChat, public ::testing::WithParamInterface<int> {};

// The symbols of a UTF-8 keyword file that code page 437 keeps below the
// space ("☺", "•") are typed as their glyphs, in each colour mode (MaftFade
// draws every character three times); a tab, and a control byte in a text
// the host gives (here the BBS name), are typed as a space. The log, read
// with cat, keeps no control byte: those glyphs are "?" there.
TEST_P(ElizaSymbols, SymbolsOfAUtf8FileAreTypedAsTheirGlyphs) {
  host_.setItemText(11, "Nite\nOwl");
  host_.callerTypes("hello\r");
  chat(
      "Test keywords\r\nBYE\r\nBye.\r\nfree\r\n\u2500\u2500\u2500\u2550\u2550\u2550\r\n"
      "Hi \u263A \u2022\tok ~f\r\n\u2500\u2500\u2500\u2550\u2550\u2550\r\n",
      [&](Door&) { EXPECT_EQ(elizaRow(2), "Hi \x01 \xF9 ok Nite Owl"); },
      {"Logging", "ElizaErrorRate = 1", "ColorMode = " + std::to_string(GetParam())});
  EXPECT_EQ(conversation(logText()), (Lines{"User  : hello", "ELIZA : Hi ? ? ok Nite Owl"}));
}

INSTANTIATE_TEST_SUITE_P(ColorModes, ElizaSymbols, ::testing::Values(0, 1, 2, 3));

TEST_F(ElizaChat, EnterOnAnEmptyLineTypesAnEmptyLine) {
  host_.callerTypes("\r");
  chat(keywordFileText("BYE", "Bye.", {}, {"Tell me more."}, {}), [&](Door& door) {
    EXPECT_EQ(door.windows.Windows[0].CursorRow, 3);
    EXPECT_EQ(elizaRow(2), "");
    EXPECT_EQ(elizaRow(3), "");
  });
  EXPECT_EQ(conversation(logText()), Lines{});
}

struct ErrorRateCase {
  const char* name;
  int errorRate;
  bool mistypes;
};

class ElizaTypingErrors : public ElizaChat, public ::testing::WithParamInterface<ErrorRateCase> {};

// A typing error costs a wrong character, 300 ms and a backspace; what stays
// on the screen and in the log is the reply as written.
TEST_P(ElizaTypingErrors, AreCorrected) {
  const std::string reply = "The quick brown fox jumps over it.";
  host_.callerTypes("hi\r");
  chat(
      keywordFileText("BYE", "Bye.", {}, {reply}, {}),
      [&](Door&) {
        const auto corrections = std::ranges::count(host_.delays(), 300u);
        EXPECT_EQ(corrections > 0, GetParam().mistypes) << corrections;
        EXPECT_EQ(elizaRow(2), reply);
      },
      {"Logging", "ElizaErrorRate = " + std::to_string(GetParam().errorRate)});
  EXPECT_EQ(conversation(logText()), (Lines{"User  : hi", "ELIZA : " + reply}));
}

INSTANTIATE_TEST_SUITE_P(Rates, ElizaTypingErrors,
                         ::testing::Values(ErrorRateCase{"OneNeverMistypes", 1, false},
                                           ErrorRateCase{"TwoMistypesOften", 2, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ElizaChat, NameMacroIsTypedWithAPauseBeforeEveryCharacter) {
  host_.callerTypes("x\r");
  chat(
      keywordFileText("BYE", "Bye.", {}, {"Hi ~n"}, {}),
      [&](Door&) {
        EXPECT_EQ(elizaRow(2), "Hi John Caller");
        // "H", "i", " ", "~", the 11 letters of the name and the final Enter.
        EXPECT_EQ(host_.delays().size(), 16u);
        EXPECT_TRUE(std::ranges::all_of(host_.delays(), [](std::uint32_t ms) { return ms < 150; }));
        EXPECT_GT(delaysTotal(), 0u);
        EXPECT_EQ(host_.clockMs(), delaysTotal());
      },
      {"ElizaTypeRate = 150", "ElizaErrorRate = 1"});
}

struct MacroCase {
  const char* name;
  const char* macro;
  const char* typed;
  const char* callerName = "John Caller";
};

class ElizaMacros : public ElizaChat, public ::testing::WithParamInterface<MacroCase> {};

// The farewell reply has no Enter of its own, so a "~" can end it.
TEST_P(ElizaMacros, TypeTheTextTheyName) {
  const auto& param = GetParam();
  setUserField(host_.user().Name, sizeof host_.user().Name, param.callerName);
  setUserField(host_.user().Alias, sizeof host_.user().Alias, "Johnny");
  host_.callerTypes("x\r");
  chat(keywordFileText("X", std::string("<") + param.macro, {}, {"Default"}, {}),
       [&](Door&) { EXPECT_EQ(elizaRow(2), std::string("<") + param.typed); });
}

INSTANTIATE_TEST_SUITE_P(
    Macros, ElizaMacros,
    ::testing::Values(MacroCase{"Name", "~n", "John Caller"}, MacroCase{"Alias", "~a", "Johnny"},
                      MacroCase{"Phone", "~p", "555-0142"}, MacroCase{"City", "~y", "Springfield"},
                      MacroCase{"State", "~s", "Oregon"}, MacroCase{"Country", "~c", "USA"},
                      MacroCase{"DataPhone", "~#", "555-0143"}, MacroCase{"ItemEleven", "~f", "Lorvex Demo BBS"},
                      MacroCase{"ItemTwelve", "~v", "bbshost 2.1"}, MacroCase{"Unknown", "~x>", ">"},
                      MacroCase{"TildeAtTheEnd", "ok~", "ok"},
                      MacroCase{"NameHoldingAMacro", "~n", "Tom ~n", "Tom ~n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct UnknownValueCase {
  const char* name;
  Lines defaults;
  Lines entries;
  Lines answers;  // to "nice weather" three times
};

class ElizaUnknownValues : public ElizaChat, public ::testing::WithParamInterface<UnknownValueCase> {};

// The host may know nothing of the caller's city, country or phone: a reply
// that needs one is passed over for one that does not.
TEST_P(ElizaUnknownValues, LeaveNoHoleInTheReply) {
  auto& user = host_.user();
  setUserField(user.City, sizeof user.City, "");
  setUserField(user.Country, sizeof user.Country, "");
  setUserField(user.Phone, sizeof user.Phone, "");
  for (int i = 0; i < 3; ++i) host_.callerTypes("nice weather\r");
  chat(keywordFileText("BYE", "Bye.", {}, GetParam().defaults, GetParam().entries), [&](Door&) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(elizaRow(2 + i), GetParam().answers[static_cast<std::size_t>(i)]);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ElizaUnknownValues,
    ::testing::Values(
        UnknownValueCase{"AnotherReplyOfTheKeyword",
                         {"Go on."},
                         {"WEATHER", "Is it nice in ~y?", "Rain in ~c too?", "Call ~p!", "Talk about it?", "---"},
                         {"Talk about it?", "Talk about it?", "Talk about it?"}},
        UnknownValueCase{"TheNextKeywordThatMatches",
                         {"Go on."},
                         {"WEATHER", "In ~y?", "Rain in ~c?", "---", "NICE", "Nice!", "---"},
                         {"Nice!", "Nice!", "Nice!"}},
        UnknownValueCase{"ADefaultReply",
                         {"Rain in ~c?", "Go on."},
                         {"WEATHER", "In ~y?", "---"},
                         {"Go on.", "Go on.", "Go on."}},
        // With no complete reply anywhere, Eliza still answers.
        UnknownValueCase{"TheHoleAsTheLastResort", {"In ~y?"}, {"WEATHER", "At ~c?", "---"}, {"In ?", "In ?", "In ?"}},
        UnknownValueCase{"UnknownMacrosAreNoHole", {"Go on."}, {"WEATHER", "Sun~x!", "---"}, {"Sun!", "Sun!", "Sun!"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct ReflectedCase {
  const char* name;
  const char* line;
  const char* reply;
};

class ElizaReflects : public ElizaChat, public ::testing::WithParamInterface<ReflectedCase> {};

// "~r" says back what the caller said after the keyword; a reply whose "~r"
// would be empty gives way to another.
TEST_P(ElizaReflects, WhatFollowsTheKeyword) {
  host_.callerTypes(std::string(GetParam().line) + "\r");
  chat(keywordFileText("BYE", "Bye.", {}, {"You say ~r?"},
                       {"_I_AM_", "You are ~r?", "---", "_I_AM", "Are you?", "---",  //
                        "_BECAUSE_", "Is that why ~r?", "---"}),
       [&](Door&) { EXPECT_EQ(elizaRow(2), GetParam().reply); });
  EXPECT_EQ(conversation(logText()),
            (Lines{std::string("User  : ") + GetParam().line, std::string("ELIZA : ") + GetParam().reply}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ElizaReflects,
    ::testing::Values(ReflectedCase{"AfterTheKeyword", "I am sad about my job", "You are sad about your job?"},
                      ReflectedCase{"UpToTheSentenceEnd", "Well I am tired of you. Really", "You are tired of me?"},
                      ReflectedCase{"NothingAfterIt", "yes I am", "Are you?"},
                      ReflectedCase{"TheWholeLineByDefault", "my cat hates me", "You say your cat hates you?"},
                      ReflectedCase{"CallersBarIsNoEnter", "because a|b", "Is that why a|b?"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct SilentCase {
  const char* name;
  Lines defaults;
  Lines entries;
};

class ElizaSilent : public ElizaChat, public ::testing::WithParamInterface<SilentCase> {};

// No reply to choose from: Eliza types nothing, pauses nothing, and answers
// the next line as usual, from the first column of her window.
TEST_P(ElizaSilent, WhenThereIsNoReply) {
  host_.callerTypes("hello\r");
  host_.callerTypes("other\r");
  chat(keywordFileText("BYE", "Bye.", {}, GetParam().defaults, GetParam().entries), [&](Door& door) {
    EXPECT_EQ(elizaRow(2), "Answer");
    EXPECT_EQ(door.windows.Windows[0].CursorRow, 3);
    EXPECT_EQ(host_.delays().size(), 7u);  // the pauses before "Answer" and its Enter
  });
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ElizaSilent,
    ::testing::Values(SilentCase{"KeywordWithoutReplies", {"Answer"}, {"HELLO", "---"}},
                      SilentCase{"NoDefaultReplies", {}, {"OTHER", "Answer", "---"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ElizaChat, RatesOfZeroTypeWithoutPausesOrErrors) {
  host_.callerTypes("hi\r");
  writeHome({"Logging"});
  host_.writeHomeFile("LORVEX.EL1", keywordFileText("BYE", "Bye.", {}, {"No waiting here."}, {}));
  withDoor({"ELIZA", "1"}, [&](Door& door) {
    door.config.ElizaTypeRate = 0;
    door.config.ElizaErrorRate = 0;
    RunMainLoop(door);
    EXPECT_EQ(elizaRow(2), "No waiting here.");
    EXPECT_TRUE(host_.delays().empty());
  });
}

struct GreetingCase {
  const char* name;
  Lines ini;
  Lines arguments;
  const char* greeting;
};

class ElizaGreeting : public ElizaChat, public ::testing::WithParamInterface<GreetingCase> {};

TEST_P(ElizaGreeting, IsTypedAtTheStartWhenAsked) {
  writeHome(GetParam().ini);
  host_.writeHomeFile("LORVEX.EL1", keywordFileText("BYE", "Bye.", {"Hello ~n"}, {"Default"}, {}));
  withDoor(GetParam().arguments, [&](Door&) { EXPECT_EQ(elizaRow(2), GetParam().greeting); });
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ElizaGreeting,
    ::testing::Values(GreetingCase{"ElizaChat", {}, {"ELIZA", "1"}, "Hello John Caller"},
                      GreetingCase{"StartUpLine", {"StartUpLine"}, {}, "Hello John Caller"},
                      GreetingCase{"SysopChat", {}, {}, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lorvex::testing
