// The one line a door answers a status request with.
#include "bbshost/console/door_status.h"

#include <gtest/gtest.h>

namespace lorvex::bbshost::console {
namespace {

TEST(DoorStatus, ALineGivesBackWhatWasSaid) {
  const DoorStatus said{{3, "René \"Jay\" O'Neil", "rene"}, 1766500000, true, 2};
  const std::string line = statusLine(said);
  // A status answer is one line, so its only newline has to be the last byte; parseStatus is then
  // given the line without it.
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  const auto read = parseStatus(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->door.node, 3);
  EXPECT_EQ(read->door.caller, "René \"Jay\" O'Neil");
  EXPECT_EQ(read->door.alias, "rene");
  EXPECT_EQ(read->since, 1766500000);
  EXPECT_TRUE(read->sysopAttached);
  EXPECT_EQ(read->watchers, 2);
}

// Tabs and line ends in a name cannot break the line; a long name is cut
// before a character, never inside one.
TEST(DoorStatus, TextsStayInsideTheLine) {
  // é takes two bytes in UTF-8. The alias comes back with kMaxStatusText characters, which is
  // kMaxStatusText + 1 bytes: the first é is whole, the second gone.
  const std::string longName = std::string(kMaxStatusText - 1, 'a') + "éé";
  const std::string line = statusLine({{0, "a\tb\nc\x1b[2J", longName}, 0, false, 0});
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  const auto read = parseStatus(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(read);
  // The tab, the newline and the escape byte each turn into one blank; the printable "[2J" after
  // the escape stays.
  EXPECT_EQ(read->door.caller, "a b c [2J");
  EXPECT_EQ(read->door.alias, std::string(kMaxStatusText - 1, 'a') + "é");
}

struct LineCase {
  // Names the case in the test's name and, through PrintTo, in a failure message.
  const char* label;
  const char* line;
  bool read;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.label; }

class StatusLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(StatusLines, AreReadOnlyWhenTheyAreStatus) {
  EXPECT_EQ(parseStatus(GetParam().line).has_value(), GetParam().read);
}

// An unknown field such as colour=blue is passed over and absent fields are accepted, but one
// known field with a bad value, such as node=x, makes parseStatus refuse the whole line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLines,
    ::testing::Values(LineCase{"FieldsOfALaterVersion", "STATUS node=1\tcolour=blue\tsysop=0", true},
                      LineCase{"NoFields", "STATUS ", true}, LineCase{"NotStatus", "OK", false},
                      LineCase{"Refusal", "NO That is not a console client.", false},
                      LineCase{"BadNumber", "STATUS node=x", false}, LineCase{"BadFlag", "STATUS sysop=yes", false},
                      LineCase{"NegativeWatchers", "STATUS watchers=-1", false}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace lorvex::bbshost::console
