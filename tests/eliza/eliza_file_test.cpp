/*
 * Loads keyword files from strings and checks the tables readElizaTables fills. keywordFile lays
 * out four header lines, greetings, a marker, default replies, a marker and the entries;
 * readTables runs the reader over such a text. The tests vary the line ends and the encoding,
 * overfill the tables, stop inside an entry and feed in data that is no keyword file. The section
 * a line lands in depends on the lines before it, so one line more or less in a test text can
 * shift what follows.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ansi/cp437.h"
#include "door/eliza/eliza_file.h"

namespace lorvex {
namespace {

using namespace ansi::literals;
using Lines = std::vector<std::string>;

// The text after the rule shows that a marker is known by its start.
const std::string kMarker = "───═══ section"_cp437;

ElizaTables readTables(const std::string& text) {
  std::istringstream in(text);
  ElizaTables tables;
  readElizaTables(in, tables);
  return tables;
}

std::string joined(const Lines& lines, const std::string& lineEnd = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + lineEnd;
  return text;
}

Lines numbered(const std::string& stem, int count) {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The four header lines, greetings, default replies, then the entries.
std::string keywordFile(const Lines& greetings, const Lines& defaults, const Lines& entries) {
  return joined(Lines{"Test file", "bye_now", "So long", "free"} + greetings + Lines{kMarker} + defaults +
                Lines{kMarker} + entries);
}

TEST(ElizaFile, ReadsEverySectionAsStored) {
  // Keywords are upper-cased and their underscores become spaces, so _YOU_ is stored with a space
  // on both sides; the farewell keyword is upper-cased but keeps its underscore. The title and the
  // fourth line land in no table, and --- ends an entry even with text after it.
  const auto tables = readTables(keywordFile({"Hello ~n"}, {"Go on.", "I see."},
                                             {"i_am", "How long?", "Why?", "---", "_YOU_", "Me?", "--- end"}));
  EXPECT_EQ(tables.FarewellKeyword, "BYE_NOW");
  EXPECT_EQ(tables.FarewellReply, "So long");
  EXPECT_EQ(tables.StartUpLines, (Lines{"Hello ~n|"}));
  EXPECT_EQ(tables.DefaultReplies, (Lines{"Go on.|", "I see.|"}));
  ASSERT_EQ(tables.Keywords.size(), 2u);
  EXPECT_EQ(tables.Keywords[0].Keyword, "I AM");
  EXPECT_EQ(tables.Keywords[0].Replies, (Lines{"How long?|", "Why?|"}));
  EXPECT_EQ(tables.Keywords[1].Keyword, " YOU ");
  EXPECT_EQ(tables.Keywords[1].Replies, (Lines{"Me?|"}));
}

struct GreetingCase {
  int greetings;
  std::size_t stored;
  Lines defaults;
};

class GreetingSection : public ::testing::TestWithParam<GreetingCase> {};

// Fifty greetings fill the table; the line after them is lost and the rest
// are read as default replies up to the next marker.
TEST_P(GreetingSection, HoldsAtMostFifty) {
  const auto& param = GetParam();
  const auto tables = readTables(keywordFile(numbered("G", param.greetings), {"D"}, {"K", "R", "---"}));
  EXPECT_EQ(tables.StartUpLines.size(), param.stored);
  // back() on an empty vector is undefined, so the case without greetings skips it.
  if (param.stored > 0) {
    EXPECT_EQ(tables.StartUpLines.back(), "G" + std::to_string(param.stored) + "|");
  }
  EXPECT_EQ(tables.DefaultReplies, param.defaults);
}

// With 51 greetings G51 is lost and the marker then closes the default replies at once, so D is
// not among them. With 53, G52 and G53 become the default replies.
INSTANTIATE_TEST_SUITE_P(Sizes, GreetingSection,
                         ::testing::Values(GreetingCase{0, 0, {"D|"}}, GreetingCase{50, 50, {"D|"}},
                                           GreetingCase{51, 50, {}}, GreetingCase{53, 50, {"G52|", "G53|"}}));

TEST(ElizaFile, LinesLongerThanTheBufferAreReadInPieces) {
  const std::string keyword(45, 'k');
  const std::string greeting(100, 'g');
  // The long keyword fills two header lines with 39 + 6 characters, so the text has no farewell
  // reply of its own. The greeting of 100 characters becomes pieces of 79 and 21. The two markers
  // close the greetings and the default replies, and no entries follow.
  const auto tables = readTables(joined(
      Lines{"Title", keyword, "free", std::string(78, 'a'), std::string(79, 'b'), greeting, kMarker, kMarker}));
  // Line 2 holds 39 characters; its rest is line 3, the farewell reply.
  EXPECT_EQ(tables.FarewellKeyword, std::string(39, 'K'));
  EXPECT_EQ(tables.FarewellReply, std::string(6, 'k'));
  // "free" was line 4; 78 characters and the line end fit, 79 leave the line
  // end for an empty line of its own.
  EXPECT_EQ(tables.StartUpLines, (Lines{std::string(78, 'a') + "|", std::string(79, 'b') + "|", "|",
                                        std::string(79, 'g') + "|", std::string(21, 'g') + "|"}));
}

TEST(ElizaFile, LineFeedsAloneEndLinesToo) {
  const auto tables = readTables(joined(Lines{"T", "bye", "Bye!", "f", "Hi", kMarker, "D", kMarker, "K", "R", "---"}, "\n"));
  EXPECT_EQ(tables.FarewellReply, "Bye!");
  EXPECT_EQ(tables.StartUpLines, (Lines{"Hi|"}));
  ASSERT_EQ(tables.Keywords.size(), 1u);
  EXPECT_EQ(tables.Keywords[0].Replies, (Lines{"R|"}));
}

// An editor set to old Macintosh line ends writes a CR alone: it ends the
// line as a CR LF would, and a file mixing the ends reads the same.
class LoneCarriageReturn : public ::testing::TestWithParam<std::string> {};

TEST_P(LoneCarriageReturn, EndsTheLine) {
  const auto tables = readTables(
      joined(Lines{"T", "bye", "Bye!", "f", "Hi", "Hello", kMarker, "D", kMarker, "K", "R@", "S", "---"}, GetParam()));
  EXPECT_EQ(tables.FarewellKeyword, "BYE");
  EXPECT_EQ(tables.FarewellReply, "Bye!");
  EXPECT_EQ(tables.StartUpLines, (Lines{"Hi|", "Hello|"}));
  EXPECT_EQ(tables.DefaultReplies, (Lines{"D|"}));
  ASSERT_EQ(tables.Keywords.size(), 1u);
  EXPECT_EQ(tables.Keywords[0].Replies, (Lines{"RS|"}));
}

// A CR followed by CR LF still counts as one end: an empty line in between would show up as a
// greeting holding just '|'.
INSTANTIATE_TEST_SUITE_P(LineEnds, LoneCarriageReturn, ::testing::Values("\r", "\r\r\n"));

TEST(ElizaFile, ContinuationsJoinLinesAndTakeAnyText) {
  const auto tables =
      readTables(keywordFile({}, {}, {"K", "one @", "two @", "three", "first@", "--- still text", "---"}));
  ASSERT_EQ(tables.Keywords.size(), 1u);
  // Each joining @ is dropped and the next line added as it stands: the blank before the @ stays,
  // and --- after an open continuation is text, not the end of the entry. The '|' comes once,
  // after the last piece.
  EXPECT_EQ(tables.Keywords[0].Replies, (Lines{"one two three|", "first--- still text|"}));
}

class FileEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(FileEnd, AfterTheLastEntryLoadsEveryEntry) {
  // keywordFile ends its last line with CR LF, so the --- begins a line of its own and the
  // parameter alone decides how the file ends after it.
  const std::string text = keywordFile({}, {}, {"A", "ra", "---", "B", "rb"}) + "---" + GetParam();
  const auto tables = readTables(text);
  ASSERT_EQ(tables.Keywords.size(), 2u);
  EXPECT_EQ(tables.Keywords[1].Keyword, "B");
  EXPECT_EQ(tables.Keywords[1].Replies, (Lines{"rb|"}));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, FileEnd, ::testing::Values("", "\r\n", "\n"));

struct CutShortCase {
  const char* name;
  Lines tail;  // after a complete entry "A"
  // Counts A too, so 1 means the tail added nothing.
  std::size_t entries;
};

class CutShort : public ::testing::TestWithParam<CutShortCase> {};

// An entry the file ends inside is kept only when it has a reply to give.
TEST_P(CutShort, EntryIsKeptOnlyWithAReply) {
  const auto tables = readTables(keywordFile({}, {}, Lines{"A", "ra", "---"} + GetParam().tail));
  EXPECT_EQ(tables.Keywords.size(), GetParam().entries);
}

// NoReplies is kept without a reply because its --- completes the entry before the file ends. In
// OpenContinuation the line that should follow rb@ is missing, but rb is enough of a reply to keep
// B.
INSTANTIATE_TEST_SUITE_P(Tails, CutShort,
                         ::testing::Values(CutShortCase{"BlankLine", {""}, 1}, CutShortCase{"KeywordOnly", {"B"}, 1},
                                           CutShortCase{"ReplyWithoutEnd", {"B", "rb"}, 2},
                                           CutShortCase{"OpenContinuation", {"B", "rb@"}, 2},
                                           CutShortCase{"NoReplies", {"B", "---"}, 2}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct BlankLineCase {
  const char* name;
  Lines entries;
};

class BlankKeywordLine : public ::testing::TestWithParam<BlankLineCase> {};

// A blank keyword line would match every line and shadow every entry after
// it ("nice weather" answered by the reply of the line below the blank).
TEST_P(BlankKeywordLine, IsPassedOver) {
  const auto tables = readTables(keywordFile({}, {}, GetParam().entries));
  ASSERT_EQ(tables.Keywords.size(), 2u);
  EXPECT_EQ(tables.Keywords[0].Keyword, "CAT");
  EXPECT_EQ(tables.Keywords[0].Replies, (Lines{"Cats!|"}));
  EXPECT_EQ(tables.Keywords[1].Keyword, "DOG");
  EXPECT_EQ(tables.Keywords[1].Replies, (Lines{"Dogs!|"}));
}

// Spaces and tabs alone make a line blank as well. The last case also ends in a blank line, which
// must not open a third entry.
INSTANTIATE_TEST_SUITE_P(
    Files, BlankKeywordLine,
    ::testing::Values(BlankLineCase{"EmptyBetweenEntries", {"CAT", "Cats!", "---", "", "DOG", "Dogs!", "---"}},
                      BlankLineCase{"BlanksBetweenEntries", {"CAT", "Cats!", "---", " \t ", "DOG", "Dogs!", "---"}},
                      BlankLineCase{"SeveralBeforeTheFirst",
                                    {"", "", "CAT", "Cats!", "---", "DOG", "Dogs!", "---", ""}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Linux editors write the file in UTF-8: its markers and its letters are read
// as the characters they spell, and lines are measured in characters.
TEST(ElizaFile, Utf8FileIsReadAsTheCharactersItSpells) {
  const std::string marker = "───═══ section";
  const std::string reply(78, 'x');
  const std::string longLine = "é" + std::string(76, 'e') + "é";  // 78 characters, 80 bytes
  const auto tables = readTables(joined(Lines{"Schlüsselwörter", "TSCHÜSS", "Tschüß!", "free", "Grüß dich", marker,
                                              longLine, marker, "café", "Ça va?", "---"}));
  EXPECT_EQ(tables.FarewellKeyword, "TSCH\x9ASS");
  EXPECT_EQ(tables.FarewellReply, "Tsch\x81\xE1!");
  EXPECT_EQ(tables.StartUpLines, (Lines{"Gr\x81\xE1 dich|"}));
  // The line is 78 characters but 80 bytes: measured in bytes it would pass the 79 a line holds
  // and be split in two.
  EXPECT_EQ(tables.DefaultReplies, (Lines{"\x82" + std::string(76, 'e') + "\x82|"}));
  ASSERT_EQ(tables.Keywords.size(), 1u);
  // The é keeps its small form, 0x82, while the plain letters are upper-cased.
  EXPECT_EQ(tables.Keywords[0].Keyword, "CAF\x82");
  // The literal is split because \x takes in every hex digit that follows, and the a after it is
  // one.
  EXPECT_EQ(tables.Keywords[0].Replies, (Lines{"\x80" "a va?|"}));
}

// A code page 437 file reads as it always has, markers typed in UTF-8 or not.
TEST(ElizaFile, Cp437FileTakesEitherSpellingOfTheMarker) {
  const std::string utf8Marker = "───═══";
  // 0x81 right after a plain letter cannot occur in UTF-8, so the text is taken as code page 437;
  // the first marker, spelled in UTF-8, still has to end the greetings.
  const auto tables = readTables(joined(Lines{"T", "bye", "Bye", "free", "Gr\x81\xE1", utf8Marker, "Caf\x82",
                                              kMarker, "K", "R", "---"}));
  EXPECT_EQ(tables.StartUpLines, (Lines{"Gr\x81\xE1|"}));
  EXPECT_EQ(tables.DefaultReplies, (Lines{"Caf\x82|"}));
  ASSERT_EQ(tables.Keywords.size(), 1u);
  EXPECT_EQ(tables.Keywords[0].Keyword, "K");
}

TEST(ElizaFile, CapacitiesAreKeptWhateverTheFileHolds) {
  Lines entries;
  for (int k = 1; k <= 201; ++k) entries = entries + Lines{"K" + std::to_string(k), "r", "---"};
  // These two go in front of K1 to K201, and LONG goes before them, so the reader meets 204
  // entries. It keeps 200, which are these 3 and 197 of the K entries, so K197 is the last.
  entries = Lines{std::string(60, 'w'), "r", "---"} + Lines{"TEN"} + numbered("R", 10) + Lines{"---"} + entries;
  // A reply of 7 × 72 characters over continuation lines.
  Lines longReply{"LONG"};
  for (int i = 0; i < 7; ++i) longReply.push_back(std::string(71, static_cast<char>('a' + i)) + "@");
  longReply.push_back("end");
  longReply.push_back("---");
  const auto tables = readTables(keywordFile({}, {}, longReply + entries));

  ASSERT_EQ(tables.Keywords.size(), 200u);
  EXPECT_EQ(tables.Keywords[1].Keyword, std::string(39, 'W'));
  Lines nine;
  for (int i = 1; i <= 9; ++i) nine.push_back("R" + std::to_string(i) + "|");
  // The tenth reply is dropped without upsetting the entries after it.
  EXPECT_EQ(tables.Keywords[2].Replies, nine);
  ASSERT_EQ(tables.Keywords[0].Replies.size(), 1u);
  const std::string& reply = tables.Keywords[0].Replies[0];
  // Three full pieces make 213 characters, 25 of the d's follow and the closing '|' brings it to
  // 239. The rest of the reply is read and dropped, so that it does not turn into replies or
  // entries of its own.
  EXPECT_EQ(reply.size(), 239u);
  EXPECT_EQ(reply.substr(0, 213), std::string(71, 'a') + std::string(71, 'b') + std::string(71, 'c'));
  EXPECT_EQ(reply.substr(213), std::string(25, 'd') + "|");
  EXPECT_EQ(tables.Keywords.back().Keyword, "K197");
}

// Every table within its capacity, every text within its length.
void expectWithinCapacities(const ElizaTables& tables) {
  EXPECT_LE(tables.FarewellKeyword.size(), 39u);
  EXPECT_LE(tables.FarewellReply.size(), 79u);
  EXPECT_LE(tables.StartUpLines.size(), kMaxGreetings);
  EXPECT_LE(tables.DefaultReplies.size(), kMaxDefaultReplies);
  EXPECT_LE(tables.Keywords.size(), kMaxKeywords);
  // 79 characters of the line and the closing '|'.
  for (const auto& line : tables.StartUpLines) EXPECT_LE(line.size(), 80u);
  for (const auto& line : tables.DefaultReplies) EXPECT_LE(line.size(), 80u);
  for (const auto& entry : tables.Keywords) {
    EXPECT_LE(entry.Keyword.size(), kKeywordLength);
    EXPECT_LE(entry.Replies.size(), kMaxReplies);
    for (const auto& reply : entry.Replies) {
      // The length counts the text without its closing '|'.
      EXPECT_LE(reply.size(), kReplyLength + 1);
      EXPECT_EQ(reply.back(), '|');
    }
  }
}

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  // The distribution is not defined for char types, so it draws ints that are cast down. With the
  // fixed seed a failing run can be repeated on the same bytes.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(generator));
  return text;
}

struct BadFileCase {
  const char* name;
  std::string text;
};

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, LoadsWithinTheCapacities) { expectWithinCapacities(readTables(GetParam().text)); }

// The inputs go far past the buffers, keep a continuation open to the end, or give 3000 lines with
// no marker to close a section. The check covers the capacities alone, not which lines are loaded.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadFile,
    ::testing::Values(BadFileCase{"Empty", ""}, BadFileCase{"RandomBytes", randomBytes(200000, 7)},
                      BadFileCase{"TenMegabyteLine", std::string(10'000'000, 'x')},
                      BadFileCase{"MegabyteOfAtSigns", std::string(1'000'000, '@')},
                      BadFileCase{"NoMarkers", joined(numbered("line ", 3000))},
                      BadFileCase{"OnlyMarkers", joined(Lines(500, kMarker))},
                      BadFileCase{"OnlyEntryEnds", joined(Lines(500, "---"))}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lorvex
