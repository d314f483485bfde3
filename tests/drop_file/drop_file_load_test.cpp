// Finding and reading the drop file the BBS names: a node directory, a path
// in the wrong case, a name that is neither, and files that are not drop files.
#include <gtest/gtest.h>

#include <string>

#include "bbshost/caller/drop_file.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex {
namespace {

const std::string kDoor32 = "0\n0\n0\nLocal BBS\n1\nSysop Name\nSysop\n100\n30\n1\n1\n";

TEST(DropFileLoad, DirectoryPrefersDoor32SysInAnyCase) {
  const testing::ScratchDir node;
  node.write("DOOR.SYS", testing::readFixture("classic.door.sys"));
  node.write("Door32.Sys", kDoor32);
  std::string error;
  const auto d = loadDropFile(node.path(), error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->format, DropFileFormat::door32Sys);
  EXPECT_EQ(d->bbsSoftware, "Local BBS");
}

TEST(DropFileLoad, DirectoryWithOnlyDoorSys) {
  const testing::ScratchDir node;
  node.write("door.sys", testing::readFixture("classic.door.sys"));
  std::string error;
  const auto d = loadDropFile(node.path(), error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->format, DropFileFormat::doorSys);
}

TEST(DropFileLoad, FilePathInTheWrongCaseIsFound) {
  const testing::ScratchDir node;
  node.write("door32.sys", kDoor32);
  std::string error;
  const auto d = loadDropFile(node.path() / "DOOR32.SYS", error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->callerAlias, "Sysop");
}

TEST(DropFileLoad, OtherNamesAreReadByTheirFirstLine) {
  const testing::ScratchDir node;
  std::string error;
  const auto door32 = loadDropFile(node.write("node1.drop", kDoor32), error);
  const auto doorSys = loadDropFile(node.write("node2.drop", testing::readFixture("classic.door.sys")), error);
  ASSERT_TRUE(door32 && doorSys) << error;
  EXPECT_EQ(door32->format, DropFileFormat::door32Sys);
  EXPECT_EQ(doorSys->format, DropFileFormat::doorSys);
}

TEST(DropFileLoad, ErrorsNameThePath) {
  const testing::ScratchDir node;
  const std::string dir = node.path().string();
  node.write("huge.sys", std::string(70 * 1024, '1'));
  std::filesystem::create_directory(node.path() / "empty");
  const struct {
    std::filesystem::path path;
    std::string error;
  } kCases[] = {
      {node.path() / "missing" / "DOOR32.SYS", dir + "/missing/DOOR32.SYS: no such file"},
      {node.path() / "NOPE.SYS", dir + "/NOPE.SYS: no such file"},
      {node.path() / "empty", dir + "/empty: no DOOR32.SYS or DOOR.SYS in this directory"},
      {node.path() / "huge.sys", dir + "/huge.sys: larger than 64 KiB, not a drop file"},
      {"/dev/null", "/dev/null: not a regular file"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(loadDropFile(c.path, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace lorvex
