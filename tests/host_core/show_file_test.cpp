// Menu function 39 finds the file the sysop named in any letter case: the
// door's field types capitals, and files on Linux are often lower case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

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

}  // namespace
}  // namespace lorvex
