#include "editor/chatter_file.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::ScratchDirectory;

const std::string kHeader = "\xF0 [ZEK]'s Lorvex 2.1 Chatter definition file \xF0";

// The 26 value lines of a file as text, one a line, after the header.
std::string fileOf(const std::vector<std::string>& values) {
  std::string text = kHeader + "\r\n";
  for (const std::string& value : values) text += value + "\r\n";
  return text;
}

const std::vector<std::string> kEveryField = {
    "4",  "3",  "60", "9",  "5",    "13", "61", "20", "31", "23", "14", "6", "12",
    "70", "22", "79", "2",  "Tea room", "11", "3", "44", "4", "@X0A~S", "<~U>", "1", "2"};

ChatterFile everyField() {
  ChatterFile c;
  c.Window = {ChatterWindow{4, 3, 60, 9}, ChatterWindow{5, 13, 61, 20}};
  c.UpperColor = 31;
  c.LowerColor = 23;
  c.DigitsColor = 14;
  c.PunctColor = 6;
  c.RestColor = 12;
  c.ClockColumn = 70;
  c.ClockRow = 22;
  c.ClockColor = 79;
  c.ColonColor = 2;
  c.Description = "Tea room";
  c.NameColumn = {11, 44};
  c.NameRow = {3, 4};
  c.NameTemplate = {"@X0A~S", "<~U>"};
  c.NameAlign = {1, 2};
  return c;
}

ChatterFile read(std::string_view text) {
  ChatterFile chatter;
  ChatterTextProblem problem;
  EXPECT_TRUE(readChatterText(text, chatter, problem)) << "line " << problem.line << ": " << problem.found;
  return chatter;
}

TEST(ChatterText, WritesTheTwentySevenLinesExactly) {
  EXPECT_EQ(fileOf(kEveryField), writeChatterText(everyField()));
  EXPECT_EQ(46U, chatterFileHeader().size());
}

TEST(ChatterText, ReadsBackWhatItWrote) {
  ChatterFile longest = everyField();
  longest.Description = std::string(40, 'd');
  longest.NameTemplate = {std::string(80, 't'), std::string(79, 'u')};
  EXPECT_EQ(everyField(), read(writeChatterText(everyField())));
  EXPECT_EQ(longest, read(writeChatterText(longest)));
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

INSTANTIATE_TEST_SUITE_P(Cases, NumberLineTest,
                         ::testing::Values(NumberCase{"300", 44}, NumberCase{"256", 0}, NumberCase{"-1", 255},
                                           NumberCase{"+7", 7}, NumberCase{"  12 and the rest", 12},
                                           NumberCase{"\t0009", 9},
                                           NumberCase{std::string(10'000'000, '9'), 255}));  // 10^n - 1 mod 256

TEST(ChatterText, AnEmptyNumberLineTakesEveryFollowingValueOneLineEarly) {
  std::vector<std::string> values = kEveryField;
  values[17] = "77";
  values[22] = "88";
  values[23] = "99";
  values[1] = "";  // the sysop window's Top
  ChatterFile expected;
  expected.Window = {ChatterWindow{4, 60, 9, 5}, ChatterWindow{13, 61, 20, 31}};
  expected.UpperColor = 23;
  expected.LowerColor = 14;
  expected.DigitsColor = 6;
  expected.PunctColor = 12;
  expected.RestColor = 70;
  expected.ClockColumn = 22;
  expected.ClockRow = 79;
  expected.ClockColor = 2;
  expected.ColonColor = 77;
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
  ChatterFile chatter;
  ChatterTextProblem problem;
  EXPECT_FALSE(readChatterText(fileOf(values), chatter, problem));
  EXPECT_EQ(19, problem.line);
  EXPECT_EQ("Tea", problem.found);
}

TEST(ChatterText, LongTextsKeepTheirCapacityAndNeverSpillIntoTheNextField) {
  std::vector<std::string> values = kEveryField;
  values[17] = std::string(10'000'000, 'D');
  values[22] = std::string(81, 'T');
  const ChatterFile chatter = read(fileOf(values));
  EXPECT_EQ(std::string(40, 'D'), chatter.Description);
  EXPECT_EQ(11, chatter.NameColumn[0]);
  EXPECT_EQ(std::string(80, 'T'), chatter.NameTemplate[0]);
  EXPECT_EQ("<~U>", chatter.NameTemplate[1]);
}

TEST(ChatterText, ALoneLineFeedEndsALineAndACarriageReturnInsideStays) {
  const ChatterFile chatter = read(kHeader + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\na\rb\n");
  EXPECT_EQ(17, chatter.ColonColor);
  EXPECT_EQ("a\rb", chatter.Description);
}

struct BadCase {
  std::string name;
  std::vector<std::string> values;
  int line;
  std::string found;
};

class BadNumberTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadNumberTest, SaysWhereAndWhat) {
  ChatterFile chatter;
  ChatterTextProblem problem;
  EXPECT_FALSE(readChatterText(fileOf(GetParam().values), chatter, problem));
  EXPECT_EQ(GetParam().line, problem.line);
  EXPECT_EQ(GetParam().found, problem.found);
}

std::vector<std::string> withLine(std::size_t index, std::string value) {
  std::vector<std::string> values = kEveryField;
  values[index] = std::move(value);
  return values;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadNumberTest,
                         ::testing::Values(BadCase{"Word", withLine(3, "abc"), 5, "abc"},
                                           BadCase{"DigitsThenLetters", withLine(9, "12px"), 11, "12px"},
                                           BadCase{"SignAlone", withLine(25, "-"), 27, "-"},
                                           BadCase{"LongWordIsShortened", withLine(0, std::string(100, 'z')), 2,
                                                   std::string(24, 'z')}),
                         [](const ::testing::TestParamInfo<BadCase>& param) { return param.param.name; });

TEST(ChatterDefaults, FillEveryZeroOrEmptyFieldButClockNamesAndAlignment) {
  ChatterFile chatter;
  applyChatterDefaults(chatter, 7);
  ChatterFile expected;
  expected.Window = {ChatterWindow{3, 2, 50, 8}, ChatterWindow{3, 12, 50, 18}};
  expected.UpperColor = 15;
  expected.LowerColor = 7;
  expected.DigitsColor = 14;
  expected.PunctColor = 8;
  expected.RestColor = 13;
  expected.ClockRow = 1;
  expected.ClockColor = 15;
  expected.ColonColor = 0x87;
  expected.Description = "ANSi #7";
  expected.NameRow = {1, 1};
  expected.NameColumn = {0, 40};
  expected.NameTemplate = {"@X09[@X0B~s@X09]", "@X09[@X0B~u@X09]"};
  EXPECT_EQ(expected, chatter);
}

TEST(ChatterFileOnDisk, AZeroColourComesBackAsItsDefault) {
  const ScratchDirectory dir;
  dir.write("LORVEX2.CFG", fileOf(withLine(8, "0")));
  ChatterFile chatter;
  std::string problem;
  ASSERT_TRUE(loadChatterFile(dir.path() / "LORVEX2.CFG", 2, chatter, problem));
  EXPECT_EQ(15, chatter.UpperColor);
  EXPECT_EQ(23, chatter.LowerColor);
}

TEST(ChatterFileOnDisk, AFileCutAfterTheDescriptionHasNoNamesAndNameDefaults) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", fileOf(std::vector<std::string>(kEveryField.begin(), kEveryField.begin() + 18)));
  ChatterFile chatter;
  std::string problem;
  ASSERT_TRUE(loadChatterFile(dir.path() / "LORVEX1.CFG", 1, chatter, problem));
  EXPECT_EQ("Tea room", chatter.Description);
  EXPECT_EQ(0, chatter.NameColumn[0]);
  EXPECT_EQ(40, chatter.NameColumn[1]);
  EXPECT_EQ(1, chatter.NameRow[1]);
  EXPECT_EQ("@X09[@X0B~u@X09]", chatter.NameTemplate[1]);
}

TEST(ChatterFileOnDisk, ABadNumberLineNamesFileLineAndWord) {
  const ScratchDirectory dir;
  dir.write("LORVEX4.CFG", fileOf(withLine(3, "b\x9B[2J")));
  ChatterFile chatter;
  std::string problem;
  EXPECT_FALSE(loadChatterFile(dir.path() / "LORVEX4.CFG", 4, chatter, problem));
  // PC bytes show as their glyphs: a bad file cannot steer the terminal.
  EXPECT_EQ("LORVEX4.CFG line 5: expected a number, found \"b\xC2\xA2[2J\"", problem);
}

TEST(ChatterFileOnDisk, SavingReplacesTheFileAndLeavesNothingElse) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", "old");
  std::string problem;
  ASSERT_TRUE(saveChatterFile(dir.path() / "LORVEX1.CFG", everyField(), problem));
  EXPECT_EQ(fileOf(kEveryField), dir.read("LORVEX1.CFG"));
  EXPECT_EQ(std::vector<std::string>{"LORVEX1.CFG"}, dir.names());
}

// A file size limit stands in for a full disk.
TEST(ChatterFileOnDisk, AFailedWriteKeepsTheOldFileWhole) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", "old contents");
  rlimit old{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old));
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  tight.rlim_cur = 64;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tight));
  std::string problem;
  const bool saved = saveChatterFile(dir.path() / "LORVEX1.CFG", everyField(), problem);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ("cannot write LORVEX1.CFG: File too large", problem);
  EXPECT_EQ("old contents", dir.read("LORVEX1.CFG"));
  EXPECT_EQ(std::vector<std::string>{"LORVEX1.CFG"}, dir.names());
}

}  // namespace
}  // namespace lorvex::editor
