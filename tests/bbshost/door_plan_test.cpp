// How bbshost finds its caller from the options and the drop file.
#include "bbshost/app/door_plan.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "bbshost/local/file_descriptor.h"
#include "host/host.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex::bbshost {
namespace {

class DoorPlanTest : public ::testing::Test {
 protected:
  DoorPlanTest() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    socket_ = FileDescriptor(ends[0]);
    peer_ = FileDescriptor(ends[1]);
  }
  HostOptions door32(int commType, int handle) const {
    HostOptions options;
    options.dropFile = scratch_.write("door32.sys", std::to_string(commType) + "\n" + std::to_string(handle) +
                                                       "\n38400\nTest BBS\n1\nJane Caller\njane\n30\n45\n1\n3\n");
    return options;
  }

  lorvex::testing::ScratchDir scratch_;
  FileDescriptor socket_;
  FileDescriptor peer_;
};

TEST_F(DoorPlanTest, ASocketTheDropFileNamesIsTheCaller) {
  std::string error;
  const auto plan = planDoor(door32(2, socket_.get()), error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(plan->route, CallerRoute::socket);
  EXPECT_EQ(plan->socket, socket_.get());
}

TEST_F(DoorPlanTest, StdioWinsAndTheDropFileStillNamesTheCaller) {
  HostOptions options = door32(2, socket_.get());
  options.stdio = true;
  std::string error;
  const auto plan = planDoor(options, error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(plan->route, CallerRoute::stdio);
  const LorvexUserRecord user = callerRecord(options, plan->dropFile);
  EXPECT_EQ(userField(user.Name, sizeof user.Name), "Jane Caller");
  EXPECT_EQ(userField(user.Alias, sizeof user.Alias), "jane");
  EXPECT_EQ(user.SecurityLevel, 30);
}

TEST_F(DoorPlanTest, NoSocketInTheDropFileMeansStdio) {
  for (const auto& [commType, handle] : {std::pair{0, 0}, std::pair{2, -1}}) {
    std::string error;
    const auto plan = planDoor(door32(commType, handle), error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->route, CallerRoute::stdio) << commType << " " << handle;
  }
}

TEST_F(DoorPlanTest, WithoutADropFileTheOptionsDecide) {
  HostOptions options;
  std::string error;
  EXPECT_EQ(planDoor(options, error)->route, CallerRoute::listener);
  options.local = true;
  EXPECT_EQ(planDoor(options, error)->route, CallerRoute::none);
  options.local = false;
  options.stdio = true;
  EXPECT_EQ(planDoor(options, error)->route, CallerRoute::stdio);
  EXPECT_EQ(userField(callerRecord(options, std::nullopt).Name, 36), "Guest Caller");
}

// What Eliza's macros type about the caller: DOOR.SYS's "Calling from" and
// phones where it has them, the options where it has not (DOOR32.SYS never has).
TEST_F(DoorPlanTest, TheCallersPlaceAndPhonesComeFromDoorSysOrTheOptions) {
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> dropFile;
    std::vector<std::string> fields;  // city, state, country, phone, data phone
  };
  HostOptions options;
  options.userCity = "Springfield";
  options.userState = "OR";
  options.userCountry = "USA";
  options.userPhone = "555-0142";
  options.userDataPhone = "555-0143";
  const Case cases[] = {
      {"door32", door32(2, -1).dropFile, {"Springfield", "OR", "USA", "555-0142", "555-0143"}},
      {"doorSys", scratch_.write("DOOR.SYS", lorvex::testing::readFixture("classic.door.sys")),
       {"London", "UK", "USA", "555-0100", "555-0101"}},
      {"none", std::nullopt, {"Springfield", "OR", "USA", "555-0142", "555-0143"}},
  };
  for (const Case& c : cases) {
    options.dropFile = c.dropFile;
    std::string error;
    const auto plan = planDoor(options, error);
    ASSERT_TRUE(plan) << c.name << ": " << error;
    const LorvexUserRecord user = callerRecord(options, plan->dropFile);
    const std::vector<std::string> fields = {userField(user.City, sizeof user.City),
                                             userField(user.State, sizeof user.State),
                                             userField(user.Country, sizeof user.Country),
                                             userField(user.Phone, sizeof user.Phone),
                                             userField(user.DataPhone, sizeof user.DataPhone)};
    EXPECT_EQ(fields, c.fields) << c.name;
  }
}

// A BBS puts what the caller gave on the door's command line: none of its
// control characters reach the door, which shows and logs them.
TEST_F(DoorPlanTest, TheCallersDetailsFromTheOptionsLoseTheirControlCharacters) {
  HostOptions options;
  options.stdio = true;
  options.userName = "Evil\x1b[2J\x1b]0;pwned\a Name";
  options.userAlias = "A\x1b[31mred\x7f";
  options.userCity = "Spring\rfield";
  options.userCountry = "U\x9bSA";  // a C1 byte is a CP437 letter: kept
  const LorvexUserRecord user = callerRecord(options, std::nullopt);
  EXPECT_EQ(userField(user.Name, sizeof user.Name), "Evil[2J]0;pwned Name");
  EXPECT_EQ(userField(user.Alias, sizeof user.Alias), "A[31mred");
  EXPECT_EQ(userField(user.City, sizeof user.City), "Springfield");
  EXPECT_EQ(userField(user.Country, sizeof user.Country), "U\x9bSA");
}

// The options are this system's text, UTF-8; the door's record is code page
// 437. A byte that is not UTF-8 is taken for code page 437 as it is.
TEST_F(DoorPlanTest, TheCallersDetailsFromTheOptionsAreCodePage437InTheRecord) {
  HostOptions options;
  options.stdio = true;
  options.userName = "José Ñandú";
  options.userAlias = "Zoë ½ 日本";
  options.userCity = "Malmö";
  options.userCountry = "Espa\244a";  // code page 437 already: ñ (octal: no digit runs on)
  const LorvexUserRecord user = callerRecord(options, std::nullopt);
  EXPECT_EQ(userField(user.Name, sizeof user.Name), "Jos\202 \245and\243");
  EXPECT_EQ(userField(user.Alias, sizeof user.Alias), "Zo\x89 \xAB ??");
  EXPECT_EQ(userField(user.City, sizeof user.City), "Malm\x94");
  EXPECT_EQ(userField(user.Country, sizeof user.Country), "Espa\244a");
}

}  // namespace
}  // namespace lorvex::bbshost
