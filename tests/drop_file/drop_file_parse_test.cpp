// The parser on its own: time-left sanity, field variants, error texts and
// random bytes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "bbshost/caller/drop_file.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex {
namespace {

using Changes = std::map<int, std::string>;

const std::vector<std::string> kDoor32Base = {"2", "7", "38400", "Test BBS", "1", "Real Name", "Alias",
                                              "20", "60", "1", "1"};

// A DOOR32.SYS made of the base lines with some replaced; a line numbered past
// the end is dropped along with every line after it.
std::string door32(const Changes& changes, std::size_t lineCount = 11) {
  std::string text;
  for (std::size_t i = 0; i < lineCount; ++i) {
    // Keys count from 1, like the line numbers in the messages, while i counts from 0. A lineCount
    // above 11 would index past kDoor32Base, so callers may only shorten the file.
    const auto change = changes.find(static_cast<int>(i + 1));
    text += (change == changes.end() ? kDoor32Base[i] : change->second) + "\n";
  }
  return text;
}

// The classic DOOR.SYS fixture with some lines replaced, cut to lineCount lines.
std::string doorSys(const Changes& changes, std::size_t lineCount = 52) {
  const std::string fixture = testing::readFixture("classic.door.sys");
  std::string text;
  std::size_t start = 0;
  for (std::size_t i = 0; i < lineCount; ++i) {
    // The fixture is walked line by line even where a line is replaced, since start has to move
    // past the old line to stay in step with i. It needs at least lineCount newlines, or end would
    // be npos.
    const std::size_t end = fixture.find('\n', start);
    const auto change = changes.find(static_cast<int>(i + 1));
    text += (change == changes.end() ? fixture.substr(start, end - start) : change->second) + "\n";
    start = end + 1;
  }
  return text;
}

// The text is passed in, so the made-up path serves only to give the messages a fixed beginning
// that the tests can compare in full.
std::optional<DropFile> parse(const std::string& text, DropFileFormat format, std::string& error) {
  return parseDropFile(text, format, "/bbs/node1/DROP", error);
}

struct TimeCase {
  const char* label;
  DropFileFormat format;
  Changes changes;
  int minutes;
  bool noted;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.label; }

const TimeCase kTimeCases[] = {
    {"Minutes", DropFileFormat::door32Sys, {{9, "75"}}, 75, false},
    {"OneDay", DropFileFormat::door32Sys, {{9, "1440"}}, 1440, false},
    {"SecondsInTheMinutesField", DropFileFormat::door32Sys, {{9, "5400"}}, 90, true},
    {"SecondsRoundedDown", DropFileFormat::door32Sys, {{9, "1441"}}, 24, true},
    {"UnlimitedConstant", DropFileFormat::door32Sys, {{9, "32767"}}, 546, true},
    {"AbsurdClampedToADay", DropFileFormat::door32Sys, {{9, "999999999"}}, 1440, true},
    {"NegativeIsNoTime", DropFileFormat::door32Sys, {{9, "-30"}}, 0, true},
    {"WwivWritesSeconds", DropFileFormat::door32Sys, {{4, "WWIV 5.8.0.3600"}, {9, "1200"}}, 20, false},
    {"WwivSecondsRoundedDown", DropFileFormat::door32Sys, {{4, "wwiv 5"}, {9, "119"}}, 1, false},
    {"WwivBeyondADay", DropFileFormat::door32Sys, {{4, "WWIV 5.8.0.3600"}, {9, "100000"}}, 1440, true},
    {"WwivNegativeIsNoTime", DropFileFormat::door32Sys, {{4, "WWIV 5.8.0.3600"}, {9, "-60"}}, 0, true},
    {"DoorSysMinutes", DropFileFormat::doorSys, {{18, "600"}, {19, "45"}}, 45, false},
    {"DoorSysSecondsInBoth", DropFileFormat::doorSys, {{18, "7200"}, {19, "7200"}}, 120, true},
    {"DoorSysBadMinutesUsesSeconds", DropFileFormat::doorSys, {{18, "3000"}, {19, "-"}}, 50, false},
    {"DoorSysBothAbsurd", DropFileFormat::doorSys, {{18, "-1"}, {19, "100000"}}, 1440, true},
};

class TimeLeft : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeLeft, IsMinutesWithinOneDay) {
  const TimeCase& c = GetParam();
  std::string error;
  const auto d = parse(c.format == DropFileFormat::door32Sys ? door32(c.changes) : doorSys(c.changes), c.format, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->minutesLeft, c.minutes);
  // A note is due when a value was reinterpreted or clamped. Rounding down WWIV's seconds, or
  // falling back to the seconds line of a DOOR.SYS, raises none.
  EXPECT_EQ(!d->notes.empty(), c.noted);
}

// The label becomes part of the test's name, so it has to be unique within the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TimeLeft, ::testing::ValuesIn(kTimeCases),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(DropFileTimeLeft, NoteNamesTheFileTheLineAndTheReading) {
  std::string error;
  const auto d = parse(door32({{9, "5400"}}), DropFileFormat::door32Sys, error);
  ASSERT_TRUE(d) << error;
  ASSERT_EQ(d->notes.size(), 1U);
  EXPECT_EQ(d->notes[0], "/bbs/node1/DROP, line 9 (time left): 5400 is more than a day, read as seconds: 90 minutes");
}

TEST(DropFileFields, Door32SysLocalWithPaddingAndEveryEmulation) {
  const char* const kEmulation[] = {"0", "1", "2", "3", "4"};
  for (int code = 0; code < 5; ++code) {
    std::string error;
    // Blanks and tabs around a value are trimmed, but the two spaces inside the name stay. The
    // 0x1A at the end is the DOS end-of-file mark; it follows the last newline and must not upset
    // the parse.
    const auto d = parse(door32({{1, " 0\t"}, {2, "0"}, {6, "  Padded  Name \t"}, {10, kEmulation[code]}}) + "\x1A",
                         DropFileFormat::door32Sys, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->commType, CommType::local);
    // Handle 0 is a valid descriptor number, yet it is not used as a socket because the comm type
    // is local.
    EXPECT_FALSE(usesInheritedSocket(*d));
    EXPECT_EQ(d->callerRealName, "Padded  Name");
    EXPECT_EQ(static_cast<int>(d->emulation), code);
  }
}

// Notepad saves a UTF-8 file with a byte-order mark before line 1.
TEST(DropFileFields, AByteOrderMarkIsNoPartOfTheFirstLine) {
  std::string error;
  const auto d = parse("\xEF\xBB\xBF" + door32({{1, "0"}, {6, "Ann"}}), DropFileFormat::door32Sys, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->commType, CommType::local);
  EXPECT_EQ(d->callerRealName, "Ann");
}

TEST(DropFileFields, UnknownEmulationIsAnsiAndNoted) {
  std::string error;
  const auto d = parse(door32({{10, "7"}}), DropFileFormat::door32Sys, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->emulation, Emulation::ansi);
  EXPECT_EQ(d->notes.size(), 1U);
}

// The real name here is a single space, so a name counts as empty after trimming. With both names
// empty there is nothing to stand in and the parse fails, as the NoName case below shows.
TEST(DropFileFields, EachNameStandsInForTheOther) {
  std::string error;
  const auto noAlias = parse(door32({{7, ""}}), DropFileFormat::door32Sys, error);
  const auto noRealName = parse(door32({{6, " "}}), DropFileFormat::door32Sys, error);
  ASSERT_TRUE(noAlias && noRealName) << error;
  EXPECT_EQ(noAlias->callerAlias, "Real Name");
  EXPECT_EQ(noRealName->callerRealName, "Alias");
}

TEST(DropFileFields, ControlCharactersAreDroppedAndTextIsCapped) {
  std::string error;
  // Only the ESC and BEL bytes go; the printable rest of the sequence, [2J, stays in the name. The
  // 200 letters are more than the cap, so the BBS name comes back cut to kDropFileTextLength.
  const std::string text = door32({{6, "Evil\x1B[2JName\x07"}, {4, std::string(200, 'B')}});
  const auto d = parse(text, DropFileFormat::door32Sys, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->callerRealName, "Evil[2JName");
  EXPECT_EQ(d->bbsSoftware, std::string(kDropFileTextLength, 'B'));
}

TEST(DropFileFields, DoorSysPortsGraphicsAndTheShortLayout) {
  struct Case {
    Changes changes;
    std::size_t lines;
    CommType comm;
    Emulation emulation;
    const char* alias;
  };
  // Port and graphics mode are matched in either case, and the colon after the port is optional.
  // COM0 means local, another COM port serial. NG and 7E both give ASCII. With no alias line in
  // the short layout, the real name takes its place.
  const Case kCases[] = {
      {{{1, "COM0:"}, {20, "NG"}}, 52, CommType::local, Emulation::ascii, "Countess"},
      {{{1, "com2"}, {20, "7E"}}, 52, CommType::serial, Emulation::ascii, "Countess"},
      {{{1, "COM0"}, {20, "rip"}}, 52, CommType::local, Emulation::rip, "Countess"},
      // The 31-line layout has no alias line.
      {{}, 31, CommType::serial, Emulation::ansi, "Ada Lovelace"},
  };
  for (const Case& c : kCases) {
    std::string error;
    const auto d = parse(testing::withCrLf(doorSys(c.changes, c.lines)), DropFileFormat::doorSys, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->commType, c.comm);
    EXPECT_EQ(d->emulation, c.emulation);
    EXPECT_EQ(d->callerAlias, c.alias);
    // DOOR.SYS names a port and carries no descriptor, so the handle stays at -1 whatever the port
    // is.
    EXPECT_EQ(d->handle, -1);
  }
}

struct ErrorCase {
  const char* label;
  DropFileFormat format;
  std::string text;
  const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.label; }

const ErrorCase kErrorCases[] = {
    {"Empty", DropFileFormat::door32Sys, "", "/bbs/node1/DROP, line 11 (node number): missing, the file is empty"},
    {"Truncated", DropFileFormat::door32Sys, door32({}, 8),
     "/bbs/node1/DROP, line 11 (node number): missing, the file ends after line 8"},
    {"CommType", DropFileFormat::door32Sys, door32({{1, "3"}}),
     "/bbs/node1/DROP, line 1 (comm type): 3 is not between 0 and 2"},
    {"Handle", DropFileFormat::door32Sys, door32({{2, "99999999999"}}),
     "/bbs/node1/DROP, line 2 (comm handle): 99999999999 is not between -2147483648 and 2147483647"},
    {"FirstFaultWins", DropFileFormat::door32Sys, door32({{3, "fast"}, {8, "x"}}),
     "/bbs/node1/DROP, line 3 (baud rate): \"fast\" is not a number"},
    {"Level", DropFileFormat::door32Sys, door32({{8, "70000"}}),
     "/bbs/node1/DROP, line 8 (security level): 70000 is not between 0 and 65535"},
    {"EmptyTime", DropFileFormat::door32Sys, door32({{9, ""}}),
     "/bbs/node1/DROP, line 9 (time left): empty, a number was expected"},
    {"ControlBytesQuoted", DropFileFormat::door32Sys, door32({{11, "\x1B[31m"}}),
     "/bbs/node1/DROP, line 11 (node number): \"?[31m\" is not a number"},
    {"NoName", DropFileFormat::door32Sys, door32({{6, ""}, {7, ""}}),
     "/bbs/node1/DROP, line 6 (caller's name): empty, and the file gives no alias either"},
    {"DoorSysTruncated", DropFileFormat::doorSys, doorSys({}, 12),
     "/bbs/node1/DROP, line 20 (graphics mode): missing, the file ends after line 12"},
    {"DoorSysPort", DropFileFormat::doorSys, doorSys({{1, "LPT1:"}}),
     "/bbs/node1/DROP, line 1 (comm port): \"LPT1:\" is not a port such as COM0: or COM1:"},
    {"DoorSysNoTime", DropFileFormat::doorSys, doorSys({{18, "soon"}, {19, "later"}}),
     "/bbs/node1/DROP, line 19 (time left): \"later\" is not a number"},
    {"Door32SysReadAsDoorSys", DropFileFormat::doorSys, door32({}) + std::string(9, '\n'),
     "/bbs/node1/DROP, line 1 (comm port): \"2\" is not a port such as COM0: or COM1:"},
};

class DropFileError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DropFileError, NamesTheFileTheLineAndTheFault) {
  const ErrorCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(parse(c.text, c.format, error));
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, DropFileError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(DropFileRandomBytes, AreRefusedWithAnErrorOrReadWithinBounds) {
  // The fixed seed gives the same bytes on each run with the same standard library, so a failing
  // round can be repeated.
  std::mt19937 random(8);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> length(0, 600);
  int refused = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string text(length(random), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    // Every other round, start from a valid file with bytes flipped.
    if (round % 2 == 1) {
      text = door32({});
      // A flipped byte may hit a newline and so change the number of lines, or land in a number or
      // a name. The modulo keeps the position inside the text, which is never empty here.
      for (int flip = 0; flip < 3; ++flip) text[length(random) % text.size()] = static_cast<char>(byte(random));
    }
    for (const DropFileFormat format : {DropFileFormat::door32Sys, DropFileFormat::doorSys}) {
      std::string error;
      const auto d = parse(text, format, error);
      if (!d) {
        EXPECT_FALSE(error.empty());
        ++refused;
        continue;
      }
      EXPECT_GE(d->minutesLeft, 0);
      EXPECT_LE(d->minutesLeft, kMaxMinutesLeft);
      // Even for damaged input the name has to be filled, since the alias stands in for it and a
      // file with neither is refused.
      EXPECT_FALSE(d->callerRealName.empty());
      EXPECT_LE(d->callerAlias.size(), kDropFileTextLength);
    }
  }
  // 2000 rounds with two formats make 4000 parses, and more than half have to be refused. The odd
  // rounds alone give about 1000, as eleven lines with three bytes changed are too short for a
  // DOOR.SYS.
  EXPECT_GT(refused, 2000);
}

}  // namespace
}  // namespace lorvex
