// How bbshost ends when the door could not run: the BBS reads the status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

class DoorExit : public HostFixture {};

TEST_F(DoorExit, ADoorThatCannotStartEndsTheHostWithItsOwnStatus) {
  std::filesystem::copy_file(std::filesystem::path(LORVEX_SOURCE_DIR) / "demo" / "LORVEX.INI", home_ / "LORVEX.INI");
  HostProcess& host = start({"--local"}, "lorvex");
  EXPECT_TRUE(host.localShows("*ERROR* : LORVEX1.CFG missing !"));
  EXPECT_EQ(host.wait(), kExitDoorFailed);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("Lorvex : " + (home_ / "LORVEX1.CFG").string() + " missing !"), std::string::npos) << log;
  EXPECT_NE(log.find("PEX lorvex returned 1"), std::string::npos) << log;
}

// Started by a BBS in a folder of its choosing, with no LORVEX.INI there: the
// host log names the home the door looked in.
TEST_F(DoorExit, TheHostLogNamesTheHomeOfAMissingIni) {
  HostProcess& host = start({"--local"}, "lorvex");
  EXPECT_TRUE(host.localShows("*ERROR* : LORVEX.INI is missing !"));
  host.sysopTypes("\r");
  EXPECT_EQ(host.wait(), kExitDoorFailed);
  const std::vector<std::string> log = homeLines("BBSHOST.LOG");
  ASSERT_GE(log.size(), 3U);
  EXPECT_TRUE(log[1].ends_with(" home " + home_.string() + "/, PEX folder " + BBSHOST_PEX_DIR + "/")) << log[1];
  EXPECT_TRUE(log[2].ends_with(" Lorvex : LORVEX.INI missing !")) << log[2];
}

}  // namespace
}  // namespace lorvex::bbshost::testing
