// Finding and reading the drop file the BBS names: a node directory, a path
// in the wrong case, a name that is neither, and files that are not drop files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "bbshost/caller/drop_file.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex {
namespace {

const std::string kDoor32 = "0\n0\n0\nLocal BBS\n1\nSysop Name\nSysop\n100\n30\n1\n1\n";

// DOOR32.SYS must win although its name is in mixed case and the DOOR.SYS beside it is spelled
// exactly. The BBS name shows that kDoor32 is also the text that was read.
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

// On a case-sensitive file system, opening the path as given fails, so the loader has to find the
// entry that differs from it in case only.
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
  const auto marked =
      loadDropFile(node.write("node3.drop", "\xEF\xBB\xBF" + testing::readFixture("classic.door.sys")), error);
  ASSERT_TRUE(door32 && doorSys && marked) << error;
  EXPECT_EQ(door32->format, DropFileFormat::door32Sys);
  EXPECT_EQ(doorSys->format, DropFileFormat::doorSys);
  EXPECT_EQ(marked->format, DropFileFormat::doorSys);
}

TEST(DropFileLoad, ErrorsNameThePath) {
  const testing::ScratchDir node;
  const std::string dir = node.path().string();
  // 70 * 1024 is 71680 bytes, above the limit of 64 KiB (65536), so the size and not the contents
  // decides the error.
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

// Eleven lines that are no drop file: a password file's, hash and all.
std::string passwordFile() {
  std::string text = "root:$6$saltsalt$Secr3tHashOfTheRootPassword:19000:0:99999:7:::\n";
  for (int user = 1; user <= 10; ++user) text += "user" + std::to_string(user) + ":*:19000:0:99999:7:::\n";
  return text;
}

// What an error may quote is only what a drop file of the user's own says:
// never what a symbolic link points at, and only printable ASCII.
TEST(DropFileLoad, ErrorsQuoteOnlyAPlainFileOfTheUsersOwn) {
  const testing::ScratchDir node;
  const std::string dir = node.path().string();
  node.write("shadow", passwordFile());
  std::filesystem::create_symlink(node.path() / "shadow", node.path() / "DOOR32.SYS");
  node.write("own.sys", "\x1b]0;X\x07\x9b\x82\n" + std::string("0\n0\nBBS\n1\nA\nA\n10\n30\n1\n1\n"));
  const struct {
    std::filesystem::path path;
    std::string error;
  } kCases[] = {
      {node.path() / "DOOR32.SYS",
       dir + "/DOOR32.SYS, line 1 (comm type): the line (not shown: the drop file is a symbolic link) is not a number"},
      {node.path() / "own.sys", dir + "/own.sys, line 1 (comm type): \"?]0;X???\" is not a number"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(loadDropFile(c.path, error));
    EXPECT_EQ(error, c.error);
  }
}

// A link to a real drop file is read as ever; only its notes say nothing of
// what its lines hold.
TEST(DropFileLoad, ALinkToADropFileIsReadWithoutQuotingIt) {
  const testing::ScratchDir node;
  std::string text = testing::readFixture("classic.door.sys");
  // The newlines on both sides make the match a whole line. If the fixture had no such line, find
  // would return npos and replace would throw, so the test cannot go on with nothing changed.
  text.replace(text.find("\nGR\n"), 4, "\nXX\n");
  node.write("real.sys", text);
  std::filesystem::create_symlink(node.path() / "real.sys", node.path() / "DOOR.SYS");
  std::string error;
  const auto d = loadDropFile(node.path(), error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->callerRealName, "Ada Lovelace");
  EXPECT_EQ(d->notes, std::vector<std::string>{(node.path() / "DOOR.SYS").string() +
                                               ", line 20 (graphics mode): the line (not shown: the drop file is a "
                                               "symbolic link) is not GR, NG or 7E, taken as ANSI"});
}

TEST(DropFileLoad, ErrorsDoNotQuoteAFileAnotherUserOwns) {
  const testing::ScratchDir node;
  const std::filesystem::path file = node.write("DOOR32.SYS", passwordFile());
  // Giving a file away takes root, so elsewhere the test is skipped. Afterwards the process still
  // runs as user 0 while the file belongs to 4242, the difference the loader has to notice.
  if (::geteuid() != 0 || ::chown(file.c_str(), 4242, 4242) != 0) GTEST_SKIP() << "needs root to give the file away";
  std::string error;
  EXPECT_FALSE(loadDropFile(file, error));
  EXPECT_EQ(error, file.string() +
                       ", line 1 (comm type): the line (not shown: another user owns the drop file) is not a number");
}

}  // namespace
}  // namespace lorvex
