// The editor's reader of LORVEX<n>.CFG: numbers as words, texts cut to the
// editor's capacities, and the report of a bad number line.
#include "chatter/chatter_word_reader.h"

#include <gtest/gtest.h>

#include "tests/chatter/chatter_text_samples.h"
#include "tests/chatter/print_chatter_def.h"

namespace lorvex::testing {
namespace {

// For texts that must load. A helper that returns a value cannot use ASSERT_TRUE, so after a
// failure the test goes on with whatever was filled in.
ChatterDef read(std::string_view text) {
  ChatterDef chatter;
  ChatterTextProblem problem;
  EXPECT_TRUE(readChatterText(text, chatter, problem)) << "line " << problem.line << ": " << problem.found;
  return chatter;
}

struct NumberCase {
  std::string line;
  std::uint8_t value;
};

class NumberLineTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberLineTest, KeepsTheLowEightBits) {
  std::vector<std::string> values = kEveryField;
  values[0] = GetParam().line;
  EXPECT_EQ(GetParam().value, read(fileOf(values)).Window[0].Left);
}

// A number is the first word of its line and the rest is dropped, as in "  12 and the rest".
// Leading zeros do not make it octal: "0009" is 9. Ten million nines must come out as 255, so the
// value has to be reduced while it is read or it would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, NumberLineTest,
                         ::testing::Values(NumberCase{"300", 44}, NumberCase{"256", 0}, NumberCase{"-1", 255},
                                           NumberCase{"+7", 7}, NumberCase{"  12 and the rest", 12},
                                           NumberCase{"\t0009", 9},
                                           NumberCase{std::string(10'000'000, '9'), 255}));  // 10^n - 1 mod 256

// A number is looked for past blank lines, so Top takes the 60 meant for Right and each later
// field takes its neighbour's line. With 25 values left for 26 fields, the last one, the second
// NameAlign, finds nothing and stays 0.
TEST(ChatterText, AnEmptyNumberLineTakesEveryFollowingValueOneLineEarly) {
  std::vector<std::string> values = kEveryField;
  // The shift moves text lines into number fields, so they need digits here: 77 lands in
  // ColonColor and 88 in the second NameRow.
  values[17] = "77";
  values[22] = "88";
  values[23] = "99";
  values[1] = "";  // the sysop window's Top
  ChatterDef expected;
  expected.Window = {ChatterRect{4, 60, 9, 5}, ChatterRect{13, 61, 20, 31}};
  expected.UpperColor = 23;
  expected.LowerColor = 14;
  expected.DigitsColor = 6;
  expected.PunctColor = 12;
  expected.RestColor = 70;
  expected.ClockColumn = 22;
  expected.ClockRow = 79;
  expected.ClockColor = 2;
  expected.ColonColor = 77;
  // A text field takes the line that comes next, even a number: "11" was the first name column.
  expected.Description = "11";
  expected.NameColumn = {3, 4};
  expected.NameRow = {44, 88};
  expected.NameTemplate = {"99", "1"};
  expected.NameAlign = {2, 0};
  EXPECT_EQ(expected, read(fileOf(values)));
}

TEST(ChatterText, AnEmptyNumberLineBeforeATextLineMakesTheTextANumber) {
  std::vector<std::string> values = kEveryField;
  values[1] = "";
  ChatterDef chatter;
  ChatterTextProblem problem;
  EXPECT_FALSE(readChatterText(fileOf(values), chatter, problem));
  EXPECT_EQ(19, problem.line);
  EXPECT_EQ("Tea", problem.found);
}

// The editor keeps 80 characters of a template, one more than the door. The fields after each long
// text are checked too, since a leftover would be read as the next line.
TEST(ChatterText, LongTextsKeepTheirCapacityAndNeverSpillIntoTheNextField) {
  std::vector<std::string> values = kEveryField;
  values[17] = std::string(10'000'000, 'D');
  values[22] = std::string(81, 'T');
  const ChatterDef chatter = read(fileOf(values));
  EXPECT_EQ(std::string(40, 'D'), chatter.Description);
  EXPECT_EQ(11, chatter.NameColumn[0]);
  EXPECT_EQ(std::string(80, 'T'), chatter.NameTemplate[0]);
  EXPECT_EQ("<~U>", chatter.NameTemplate[1]);
}

// The 17 numbers fill both windows, the colours and the clock, so the next line is the
// description. The file ends there, and missing name lines are no error.
TEST(ChatterText, ALoneLineFeedEndsALineAndACarriageReturnInsideStays) {
  const ChatterDef chatter = read(kHeader + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\na\rb\n");
  EXPECT_EQ(17, chatter.ColonColor);
  EXPECT_EQ("a\rb", chatter.Description);
}

TEST(ChatterText, AFileReadInPiecesReadsAsTheWholeText) {
  const std::vector<std::string> texts = {
      fileOf(kEveryField), fileOf(withLine(17, std::string(100, 'D'))), fileOf(withLine(9, "12px")),
      kHeader + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\na\rb\r\n\n\n  7\r"};
  for (const std::string& text : texts) {
    ChatterDef whole;
    ChatterTextProblem wholeProblem;
    const bool wholeRead = readChatterText(text, whole, wholeProblem);
    // Small pieces split numbers, texts and the CR LF pair; 41 bytes split the 46-byte header.
    for (const std::size_t size : {1U, 2U, 3U, 41U}) {
      TextPieces pieces(text, size);
      ChatterDef chatter;
      ChatterTextProblem problem;
      EXPECT_EQ(wholeRead, readChatterText(pieces, chatter, problem)) << size;
      // This holds after a failed read too: the fields filled before the bad line must not depend
      // on the piece size.
      EXPECT_EQ(whole, chatter) << size;
      EXPECT_EQ(wholeProblem.line, problem.line) << size;
      EXPECT_EQ(wholeProblem.found, problem.found) << size;
    }
  }
}

// What follows the last value is never read: a file of any size loads at once.
TEST(ChatterText, NothingAfterTheLastLineIsAskedFor) {
  class EndlessAfter : public ChatterBytes {
   public:
    explicit EndlessAfter(std::string text) : text_(std::move(text)) {}
    std::string_view nextPiece() override {
      if (handedOver_) ADD_FAILURE() << "asked for more than the 27 lines";
      handedOver_ = true;
      return text_;
    }

   private:
    std::string text_;
    bool handedOver_ = false;
  };
  EndlessAfter bytes(fileOf(kEveryField));
  ChatterDef chatter;
  ChatterTextProblem problem;
  ASSERT_TRUE(readChatterText(bytes, chatter, problem));
  EXPECT_EQ(everyField(), chatter);
}

struct BadCase {
  // It becomes part of the test's name, where GoogleTest accepts no spaces or punctuation.
  std::string name;
  std::vector<std::string> values;
  int line;
  std::string found;
};

class BadNumberTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadNumberTest, SaysWhereAndWhat) {
  ChatterDef chatter;
  ChatterTextProblem problem;
  EXPECT_FALSE(readChatterText(fileOf(GetParam().values), chatter, problem));
  EXPECT_EQ(GetParam().line, problem.line);
  EXPECT_EQ(GetParam().found, problem.found);
}

// The whole word must be a number: "12px" fails here, though the door's reader would stop at the
// digits. The reported line is the value's index plus 2, and the reported word is cut to 24
// characters.
INSTANTIATE_TEST_SUITE_P(Cases, BadNumberTest,
                         ::testing::Values(BadCase{"Word", withLine(3, "abc"), 5, "abc"},
                                           BadCase{"DigitsThenLetters", withLine(9, "12px"), 11, "12px"},
                                           BadCase{"SignAlone", withLine(25, "-"), 27, "-"},
                                           BadCase{"LongWordIsShortened", withLine(0, std::string(100, 'z')), 2,
                                                   std::string(24, 'z')}),
                         [](const ::testing::TestParamInfo<BadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace lorvex::testing
