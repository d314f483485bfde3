// Drop files as each BBS writes them, found in the node directory the BBS
// passes, with LF and with CR LF line ends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "bbshost/caller/drop_file.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex {
namespace {

struct BbsCase {
  const char* label;
  const char* fixture;
  const char* nameOnDisk;
  // comm type, handle, baud | BBS software (code page 437) | real name | alias | level, minutes, emulation, node
  const char* expected;
  bool socket;
};

void PrintTo(const BbsCase& c, std::ostream* out) { *out << c.label; }

std::string summary(const DropFile& d) {
  return std::to_string(static_cast<int>(d.commType)) + " " + std::to_string(d.handle) + " " +
         std::to_string(d.baud) + " |" + d.bbsSoftware + "|" + d.callerRealName + "|" + d.callerAlias + "| " +
         std::to_string(d.securityLevel) + " " + std::to_string(d.minutesLeft) + " " +
         std::to_string(static_cast<int>(d.emulation)) + " " + std::to_string(d.node);
}

const BbsCase kBbsCases[] = {
    {"Synchronet", "synchronet.door32.sys", "DOOR32.SYS",
     "2 7 115200 |Synchronet BBS for Linux  Version 3.22a|Ada Lovelace|Countess| 60 87 1 3", true},
    {"Mystic", "mystic.door32.sys", "DOOR32.SYS", "2 9 38400 |Mystic BBS 1.12|Grace Hopper|Amazing Grace| 255 120 1 1",
     true},
    // Comm type 2 with handle -1: the caller is on standard input and output. Line 4 is the board's name, in
    // code page 437.
    {"Enigma", "enigma.door32.sys", "door32.sys", "2 -1 115200 |Hut Eight \xab BBS|Alan Turing|enigmauser| 10 546 1 2",
     false},
    {"Talisman", "talisman.door32.sys", "door32.sys", "2 5 38400 |Talisman|Linus Example|linus| 10 45 1 4", true},
    // Mystic 1.10 for Linux puts the caller on the door's standard input and output and writes handle 0.
    {"MysticLinux", "mystic110-linux.door32.sys", "door32.sys",
     "2 0 38400 |Mystic 1.10 A38|Katherine Johnson|KJ| 100 45 1 2", false},
    // Synchronet's stdio doors: comm type 0 with handle -1.
    {"SynchronetStdio", "synchronet-stdio.door32.sys", "DOOR32.SYS",
     "0 -1 57600 |Synchronet BBS for Linux  Version 3.20a|Margaret Hamilton|Apollo| 90 33 1 5", false},
    // WWIV writes the seconds left on line 9: 1200 is 20 minutes.
    {"Wwiv", "wwiv.door32.sys", "door32.sys", "0 0 38400 |WWIV 5.9.1.4021|Hedy Lamarr|Hedy| 50 20 1 1", false},
    // Serial ports have no handle; the minutes (line 19) win over the seconds.
    {"DoorSys", "classic.door.sys", "DOOR.SYS", "1 -1 38400 ||Ada Lovelace|Countess| 50 90 1 2", false},
};

class BbsDropFile : public ::testing::TestWithParam<std::tuple<BbsCase, bool>> {};

TEST_P(BbsDropFile, ReadsTheCallerAndTheConnection) {
  const auto& [bbs, crLf] = GetParam();
  const std::string text = testing::readFixture(bbs.fixture);
  ASSERT_FALSE(text.empty()) << bbs.fixture;
  const testing::ScratchDir node;
  node.write(bbs.nameOnDisk, crLf ? testing::withCrLf(text) : text);

  std::string error;
  const auto dropFile = loadDropFile(node.path(), error);
  ASSERT_TRUE(dropFile) << error;
  EXPECT_EQ(summary(*dropFile), bbs.expected);
  EXPECT_EQ(usesInheritedSocket(*dropFile), bbs.socket);
  EXPECT_TRUE(dropFile->notes.empty()) << dropFile->notes.front();
}

INSTANTIATE_TEST_SUITE_P(Bbses, BbsDropFile, ::testing::Combine(::testing::ValuesIn(kBbsCases), ::testing::Bool()),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).label) +
                                  (std::get<1>(test.param) ? "CrLf" : "Lf");
                         });

}  // namespace
}  // namespace lorvex
