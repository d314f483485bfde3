/*
 * Checks how the abbreviation file is parsed, extended and written, on texts held in memory.
 * Parameterised cases feed file bytes through readTable and compare the flattened pairs, or give
 * them to withAddedPair and compare the resulting text byte for byte. Further tests cover the two
 * spellings of the file, its limits, the way from table to text and back, and oversized or random
 * input.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "ansi/cp437.h"
#include "door/abbrev/abbreviation_file.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

// The mark in code page 437; tests of UTF-8 files spell it as a plain literal.
const std::string kEndMark = "≡LAST LINE≡"_cp437;

AbbrevTable readTable(const std::string& text) {
  std::istringstream in(text);
  AbbrevTable table;
  readAbbreviations(in, table);
  return table;
}

// Puts abbreviations and expansions in turn into one list, so that a single comparison covers
// count, order and both halves of each pair.
std::vector<std::string> flattened(const AbbrevTable& table) {
  std::vector<std::string> lines;
  for (const auto& pair : table.Pairs) {
    lines.push_back(pair.Short);
    lines.push_back(pair.Expansion);
  }
  return lines;
}

// Writes no end mark, so that the reader's own limit has to stop it: manyPairs(2) gives a1, x1,
// a2, x2, each on its own line.
std::string manyPairs(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "a" + std::to_string(i) + "\r\nx" + std::to_string(i) + "\r\n";
  return text;
}

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // abbreviation, expansion, ...
};

class AbbreviationFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AbbreviationFile, ReadsPairsUpToTheEndMark) {
  EXPECT_EQ(flattened(readTable(GetParam().text)), GetParam().lines);
}

// The end mark counts only where an abbreviation is due. In EndMarkAsExpansion it follows odd, so
// it is that pair's second half and reading goes on to brb. An abbreviation without a second line
// gives no pair.
INSTANTIATE_TEST_SUITE_P(
    Files, AbbreviationFile,
    ::testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"NothingAfterTheEndMark", "brb\r\nbe right back\r\n" + kEndMark + "\r\nlol\r\nlaughing\r\n",
                 {"brb", "be right back"}},
        ReadCase{"NoEndMarkAndLineFeeds", "brb\nbe right back\nlol\nlaughing", {"brb", "be right back", "lol", "laughing"}},
        ReadCase{"AbbreviationWithoutExpansion", "brb\r\nbe right back\r\nlol\r\n", {"brb", "be right back"}},
        ReadCase{"EndMarkAsExpansion", "odd\r\n" + kEndMark + "\r\nbrb\r\nback\r\n", {"odd", kEndMark, "brb", "back"}},
        // Not an editor's blanks after an abbreviation: the end mark with a
        // blank after it stays what it was, a pair, as the door writes it back.
        ReadCase{"EndMarkNeedsTheWholeLine", kEndMark + " \r\nx\r\n" + kEndMark, {kEndMark + " ", "x"}},
        // An editor's blanks after an abbreviation are not part of it; an expansion keeps its own.
        ReadCase{"TrailingBlanksAfterAnAbbreviation", "brb \r\nbe right back \r\nlol\t \r\nlaughing\r\n",
                 {"brb", "be right back ", "lol", "laughing"}},
        ReadCase{"FortyCharactersAndNoMore",
                 "a\r\n" + std::string(40, 'f') + "\r\nb\r\n" + std::string(100, 'g') + "\r\n",
                 {"a", std::string(40, 'f'), "b", std::string(40, 'g')}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Linux editors write the file in UTF-8: its text and its end mark are read
// as the characters they spell; a code page 437 file takes the mark either way.
TEST(AbbreviationFile, ReadsUtf8FilesAndEitherSpellingOfTheEndMark) {
  EXPECT_EQ(flattened(readTable("caf\r\ncafé au lait\r\n≡LAST LINE≡\r\nnote\r\nafter\r\n")),
            (std::vector<std::string>{"caf", "caf\x82 au lait"}));
  const std::string wide = std::string(39, 'e') + "é";  // 40 characters, 41 bytes
  // The limit of 40 applies after conversion: cutting the 41 bytes first would split the é.
  EXPECT_EQ(flattened(readTable("w\n" + wide + "\n")),
            (std::vector<std::string>{"w", std::string(39, 'e') + "\x82"}));
  // A lone 0x82 is not valid UTF-8, so it stays the code page 437 é, while the UTF-8 mark still
  // ends the list.
  EXPECT_EQ(flattened(readTable("caf\r\ncaf\x82\r\n≡LAST LINE≡\r\nnote\r\nafter\r\n")),
            (std::vector<std::string>{"caf", "caf\x82"}));
}

struct AddedCase {
  const char* name;
  std::string before;
  std::string after;
};

class AddedPair : public ::testing::TestWithParam<AddedCase> {};

// Adding ttyl keeps every other byte of the file as it stands.
TEST_P(AddedPair, GoesInBeforeTheEndMark) {
  EXPECT_EQ(withAddedPair(GetParam().before, {"ttyl", "talk to you later"}), GetParam().after);
}

// Longer than the 40 characters the reader keeps, so a file rebuilt from the table would come back
// with this line cut.
const std::string kLong(50, 'L');
const std::string kNotes = "Notes: brb was added by Zek\r\n";

// In LoneAbbreviationStaysUnread the new pair and a mark go in before lol: appended after it, ttyl
// would be read as the expansion of lol. Added lines take the file's own line ends, and an empty
// file gets CR LF.
INSTANTIATE_TEST_SUITE_P(
    Files, AddedPair,
    ::testing::Values(
        AddedCase{"LongLinesAndNotesStay", "brb\r\n" + kLong + "\r\n" + kEndMark + "\r\n" + kNotes,
                  "brb\r\n" + kLong + "\r\nttyl\r\ntalk to you later\r\n" + kEndMark + "\r\n" + kNotes},
        AddedCase{"LineFeedsStayLineFeeds", "brb\nback\n" + kEndMark + "\n",
                  "brb\nback\nttyl\ntalk to you later\n" + kEndMark + "\n"},
        AddedCase{"EndMarkGetsALineEnd", "brb\r\nback\r\n" + kEndMark,
                  "brb\r\nback\r\nttyl\r\ntalk to you later\r\n" + kEndMark},
        AddedCase{"NoEndMarkGetsOne", "brb\r\nback",
                  "brb\r\nback\r\nttyl\r\ntalk to you later\r\n" + kEndMark + "\r\n"},
        AddedCase{"LoneAbbreviationStaysUnread", "brb\r\nback\r\nlol\r\n",
                  "brb\r\nback\r\nttyl\r\ntalk to you later\r\n" + kEndMark + "\r\nlol\r\n"},
        AddedCase{"Utf8FileStaysUtf8", "caf\ncafé\n≡LAST LINE≡\n",
                  "caf\ncafé\nttyl\ntalk to you later\n≡LAST LINE≡\n"},
        AddedCase{"TrailingBlanksStay", "brb \r\nback\t\r\n" + kEndMark + "\r\n",
                  "brb \r\nback\t\r\nttyl\r\ntalk to you later\r\n" + kEndMark + "\r\n"},
        AddedCase{"EndMarkFirst", kEndMark + "\r\n", "ttyl\r\ntalk to you later\r\n" + kEndMark + "\r\n"},
        AddedCase{"NewFile", "", "ttyl\r\ntalk to you later\r\n" + kEndMark + "\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AbbreviationFile, AddedPairInAUtf8FileIsWrittenInUtf8) {
  // The pair comes in as code page 437, where 0x82 is é and 0x85 is à, and must be converted to
  // match the file around it.
  EXPECT_EQ(withAddedPair("caf\ncafé\n≡LAST LINE≡\n", {"thx", "merci \x82\x85"}),
            "caf\ncafé\nthx\nmerci éà\n≡LAST LINE≡\n");
}

TEST(AbbreviationFile, HoldsAtMost200Pairs) {
  const auto table = readTable(manyPairs(250));
  ASSERT_EQ(table.Pairs.size(), 200u);
  EXPECT_EQ(table.Pairs.back().Short, "a200");
  EXPECT_EQ(table.Pairs.back().Expansion, "x200");
}

TEST(AbbreviationFile, TextHoldsEveryPairInOrderThenTheEndMark) {
  const AbbrevTable table{{{"brb", "be right back"}, {"lol", "laughing out loud"}}};
  EXPECT_EQ(abbreviationFileText(table), "brb\r\nbe right back\r\nlol\r\nlaughing out loud\r\n" + kEndMark + "\r\n");
  EXPECT_EQ(flattened(readTable(abbreviationFileText(table))), flattened(table));
}

// What the door writes for a table it read reads back as that table, also
// where the file's blanks and tabs came close to the end mark.
TEST(AbbreviationFile, TheTableWrittenReadsBackTheSame) {
  // Trimming the first abbreviation down to the bare mark would make the written text end there
  // and lose brb. In the second file the mark with its blank is the expansion of brb, and lol has
  // none.
  for (const std::string& file : {kEndMark + "\t\t\r\nx\r\nbrb \r\nback\r\n", "brb \r\n" + kEndMark + " \r\nlol\r\n"}) {
    const AbbrevTable table = readTable(file);
    EXPECT_EQ(flattened(readTable(abbreviationFileText(table))), flattened(table)) << ::testing::PrintToString(file);
  }
}

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  // Draws int and casts, because the standard does not allow char as this distribution's type.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(generator));
  return text;
}

class BadAbbreviationFile : public ::testing::TestWithParam<std::string> {};

TEST_P(BadAbbreviationFile, LoadsWithinTheCapacities) {
  const auto table = readTable(GetParam());
  EXPECT_LE(table.Pairs.size(), kMaxAbbrevs);
  for (const auto& pair : table.Pairs) {
    EXPECT_LE(pair.Short.size(), kAbbrevLineLength);
    EXPECT_LE(pair.Expansion.size(), kAbbrevLineLength);
  }
}

// Ten million x form one line without an end, 5000 line feeds are all empty lines, and the doubled
// mark has a second one behind the end.
INSTANTIATE_TEST_SUITE_P(Inputs, BadAbbreviationFile,
                         ::testing::Values(randomBytes(100000, 3), std::string(10'000'000, 'x'),
                                           std::string(5000, '\n'), kEndMark + "\r\n" + kEndMark + "\r\n"));

}  // namespace
}  // namespace lorvex
