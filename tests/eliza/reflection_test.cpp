/*
 * Checks how reflectPersons turns a caller's words into ones Eliza can say back, by swapping the
 * first and second person. Each row of the table sends one phrase through a single parameterized
 * test that compares the whole result, so spacing, letter case and the cut at a sentence mark are
 * checked along with the swapped words. The rows share no state and can run in any order.
 */
#include "door/eliza/reflection.h"

#include <gtest/gtest.h>

namespace lorvex {
namespace {

struct ReflectionCase {
  const char* name;
  const char* said;       // what the caller said after the keyword
  const char* reflected;  // as "~r" types it
};

class Reflection : public ::testing::TestWithParam<ReflectionCase> {};

TEST_P(Reflection, SwapsThePersons) { EXPECT_EQ(reflectPersons(GetParam().said), GetParam().reflected); }

INSTANTIATE_TEST_SUITE_P(
    Lines, Reflection,
    ::testing::Values(
        ReflectionCase{"MyBecomesYour", "sad about my job ", "sad about your job"},
        ReflectionCase{"EndsAtTheFirstSentenceMark", "sad about my job. And you?", "sad about your job"},
        ReflectionCase{"CommaEndsItToo", "tired, but ok", "tired"},
        ReflectionCase{"YouAsSubjectIsI", "you make me sad", "I make you sad"},
        ReflectionCase{"YouAsObjectIsMe", "tired of you", "tired of me"},
        ReflectionCase{"YouLastIsMe", "you", "me"},
        ReflectionCase{"YouBeforeAndIsMe", "you and your cat", "me and my cat"},
        ReflectionCase{"YouBeforeToIsMe", "you to stay", "me to stay"},
        ReflectionCase{"YouAfterBecauseIsI", "sad because you left", "sad because I left"},
        ReflectionCase{"YouAreIsIAm", "you are mean", "I am mean"},
        ReflectionCase{"YouWereIsIWas", "sure that you were there", "sure that I was there"},
        ReflectionCase{"IWasIsYouWere", "glad I was there", "glad you were there"},
        ReflectionCase{"AmIsAre", "am I right", "are you right"},
        ReflectionCase{"Contractions", "I'm sure you're right, I've heard", "you're sure I'm right"},
        ReflectionCase{"ContractionsBothWays", "you've seen what I'll do", "I've seen what you'll do"},
        ReflectionCase{"ImWithoutApostrophe", "im done", "you're done"},
        ReflectionCase{"Possessives", "mine and yours", "yours and mine"},
        ReflectionCase{"Reflexives", "myself, not yourself", "yourself"},
        ReflectionCase{"CapitalMyInMidSentence", "My job", "your job"},
        ReflectionCase{"ShoutedStaysShouted", "SICK OF MY JOB", "SICK OF YOUR JOB"},
        ReflectionCase{"ShoutedYouAreIsIAm", "YOU ARE MEAN", "I AM MEAN"},
        ReflectionCase{"OtherWordsAsTyped", "Bob's CAT ate my Lunch", "Bob's CAT ate your Lunch"},
        ReflectionCase{"PunctuationAroundWordsStays", "(my) \"friend\" hates me", "(your) \"friend\" hates you"},
        ReflectionCase{"BlanksCollapse", "  lots \t of   my   space  ", "lots of your space"},
        ReflectionCase{"CodePage437Letters", "caf\x82 with my ni\xA4o", "caf\x82 with your ni\xA4o"},
        ReflectionCase{"Nothing", "   ", ""},
        ReflectionCase{"OnlyASentenceMark", "?", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lorvex
