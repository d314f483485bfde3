// Menu function 39 finds the file the sysop named in any letter case: the
// door's field types capitals, and files on Linux are often lower case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "bbshost/virtual/virtual_host.h"

namespace lorvex {
namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

class ShowFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ShowFile, FindsTheFileWhateverTheCaseOfItsName) {
  VirtualHost host;
  host.writeHomeFile("bulletin.txt", "Meeting on Friday\r\n");
  const std::string named = std::string(GetParam()) == "full path"
                                ? upper((host.homeDir() / "bulletin.txt").string())
                                : GetParam();
  host.run([&](Host& door, const std::vector<std::string>&) {
    door.HostMenuFunction(39, named);
    return 0;
  });
  EXPECT_EQ(host.sysopText(1, 1, 17), "Meeting on Friday");
  EXPECT_EQ(host.callerText(1, 1, 17), "Meeting on Friday");
}

INSTANTIATE_TEST_SUITE_P(Names, ShowFile, ::testing::Values("bulletin.txt", "BULLETIN.TXT", "Bulletin.Txt", "full path"));

TEST(ShowFile, ANameThatMatchesNothingIsNotFound) {
  VirtualHost host;
  host.writeHomeFile("bulletin.txt", "Meeting on Friday\r\n");
  host.run([&](Host& door, const std::vector<std::string>&) {
    door.HostMenuFunction(39, "BULLETIN.DOC");
    return 0;
  });
  EXPECT_EQ(host.sysopText(1, 1, 28), "File not found: BULLETIN.DOC");
}

std::string shown(VirtualHost& host, const std::string& bytes, std::string_view typed = "") {
  host.writeHomeFile("shown.txt", bytes);
  host.sysopTypes(typed);
  host.run([&](Host& door, const std::vector<std::string>&) {
    door.HostMenuFunction(39, "shown.txt");
    return 0;
  });
  return host.sysopText(1, 1, 80);
}

// The more-prompt comes after a screenful of rows, however long the lines:
// none scrolls away unseen.
TEST(ShowFile, LinesWiderThanTheScreenArePagedByTheRowsTheyFill) {
  std::string text;
  for (int line = 101; line <= 140; ++line) text += "L" + std::to_string(line) + " " + std::string(150, 'x') + "\r\n";
  VirtualHost host;
  EXPECT_EQ(shown(host, text).substr(0, 4), "L101");
  EXPECT_EQ(host.sysopText(1, 23, 4), "L112");
  EXPECT_EQ(host.sysopText(1, 24, 12), "More (Y/n)? ");
}

// A file with no line end at all still stops at the more-prompt.
TEST(ShowFile, AFileOfOneEndlessLineIsPagedToo) {
  VirtualHost host;
  EXPECT_EQ(shown(host, "AB" + std::string(3'000'000, 'z')).substr(0, 3), "ABz");
  EXPECT_EQ(host.sysopText(1, 24, 12), "More (Y/n)? ");
}

// A line that fills the 80 columns wraps by itself: its CR LF adds no empty row.
TEST(ShowFile, ALineOfEightyColumnsTakesOneRow) {
  VirtualHost host;
  shown(host, std::string(80, '=') + "\r\nnext\r\n");
  EXPECT_EQ(host.sysopText(1, 2, 4), "next");
}

// So does a last line of 80 columns that a bare CR ends (before the end of
// the file or its ^Z): the listing ends where CR LF would have left it.
TEST(ShowFile, ALastLineOfEightyColumnsEndedByACarriageReturnTakesOneRow) {
  for (const std::string end : {"\r\n", "\r", "\r\x1a"}) {
    VirtualHost host;
    shown(host, "first\r\n" + std::string(80, '=') + end);
    EXPECT_EQ(host.sysopScreen().cursorRow(), 3) << ::testing::PrintToString(end);
    EXPECT_EQ(host.sysopText(1, 3, 80), std::string(80, ' '));
  }
}

// A DOS editor may end the last line with ^Z instead of CR LF.
TEST(ShowFile, TheTextBeforeACtrlZIsShownAndNothingAfter) {
  VirtualHost host;
  shown(host, "first\r\nlast\x1aSAUCE00 junk");
  EXPECT_EQ(host.sysopText(1, 2, 12), "last        ");
  EXPECT_EQ(host.sysopText(1, 3, 12), std::string(12, ' '));
}

// A picture is read a piece at a time; what it set up in one piece holds in
// the next: the colour, and a sequence cut in two.
TEST(ShowFile, APictureLargerThanOneReadPaintsAsOne) {
  const std::string start = "\x1b[1;33m";
  const std::size_t piece = 64 * 1024;
  std::string art = start + std::string(piece - start.size() - 2, 'x') + "\x1b[" + "2J" + "\x1b[5;10HZ";
  VirtualHost host;
  shown(host, art);
  EXPECT_EQ(host.sysopText(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(host.sysopScreen().at(10, 5), (ansi::Cell{'Z', 0x0E}));
  EXPECT_EQ(host.callerScreen().at(10, 5), (ansi::Cell{'Z', 0x0E}));
}

// Both sides are painted from the host's colour: the colour the picture
// leaves the first side in is not where the second starts.
TEST(ShowFile, APicturePaintsBothSidesAlike) {
  VirtualHost host;
  shown(host, "a\x1b[1;31mb");
  EXPECT_EQ(host.sysopScreen().at(1, 1), (ansi::Cell{'a', 0x07}));
  EXPECT_EQ(host.callerScreen().at(1, 1), (ansi::Cell{'a', 0x07}));
  EXPECT_EQ(host.callerScreen().at(2, 1), (ansi::Cell{'b', 0x0C}));
}

}  // namespace
}  // namespace lorvex
