/*
 * Loads and saves chatter files in a scratch directory and compares the outcome with a whole
 * ChatterDef, the exact bytes on disk or the exact problem text. The sample lines and the struct
 * they stand for come from the shared chatter samples, so both directions are held to the same
 * data. Loading fills zero or empty fields with defaults, while a save that fails has to leave the
 * old file and no other entry behind. The tests do not depend on each other's order, but the one
 * with the size limit changes the state of the whole process while it runs.
 */
#include "editor/chatter_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "tests/chatter/chatter_text_samples.h"
#include "tests/chatter/print_chatter_def.h"

namespace lorvex::editor {
namespace {

using lorvex::testing::everyField;
using lorvex::testing::fileOf;
using lorvex::testing::kEveryField;
using lorvex::testing::withLine;
using testing::ScratchDirectory;

TEST(ChatterDefaults, FillEveryZeroOrEmptyFieldButClockNamesAndAlignment) {
  ChatterDef chatter;
  applyChatterDefaults(chatter, 7);
  // The expected value also starts blank and the whole struct is compared, so a field not set here
  // is one that applyChatterDefaults has to leave alone.
  ChatterDef expected;
  expected.Window = {ChatterRect{3, 2, 50, 8}, ChatterRect{3, 12, 50, 18}};
  expected.UpperColor = 15;
  expected.LowerColor = 7;
  expected.DigitsColor = 14;
  expected.PunctColor = 8;
  expected.RestColor = 13;
  expected.ClockRow = 1;
  expected.ClockColor = 15;
  expected.ColonColor = 0x87;
  expected.Description = "ANSi #7";
  expected.NameRow = {1, 1};
  expected.NameColumn = {0, 40};
  expected.NameTemplate = {"@X09[@X0B~s@X09]", "@X09[@X0B~u@X09]"};
  EXPECT_EQ(expected, chatter);
}

TEST(ChatterFileOnDisk, AZeroColourComesBackAsItsDefault) {
  const ScratchDirectory dir;
  dir.write("LORVEX2.CFG", fileOf(withLine(8, "0")));
  ChatterDef chatter;
  std::string problem;
  ASSERT_TRUE(loadChatterFile(dir.path() / "LORVEX2.CFG", 2, chatter, problem));
  EXPECT_EQ(15, chatter.UpperColor);
  // The 23 comes from the file and differs from the default of 7, which shows that only the zero
  // field was filled in.
  EXPECT_EQ(23, chatter.LowerColor);
}

TEST(ChatterFileOnDisk, AFileCutAfterTheDescriptionHasNoNamesAndNameDefaults) {
  const ScratchDirectory dir;
  // The description is the last of the 18 lines kept. The name rows, columns and templates are
  // then absent and come from the defaults.
  dir.write("LORVEX1.CFG", fileOf(std::vector<std::string>(kEveryField.begin(), kEveryField.begin() + 18)));
  ChatterDef chatter;
  std::string problem;
  ASSERT_TRUE(loadChatterFile(dir.path() / "LORVEX1.CFG", 1, chatter, problem));
  EXPECT_EQ("Tea room", chatter.Description);
  EXPECT_EQ(0, chatter.NameColumn[0]);
  EXPECT_EQ(40, chatter.NameColumn[1]);
  EXPECT_EQ(1, chatter.NameRow[1]);
  EXPECT_EQ("@X09[@X0B~u@X09]", chatter.NameTemplate[1]);
}

// A file far larger than memory (here mostly a hole) loads from its first
// lines, without the editor holding any of the rest.
TEST(ChatterFileOnDisk, AHugeFileLoadsFromItsFirstLines) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", fileOf(kEveryField));
  // This is 64 GiB. The shift needs the wide type, as it would overflow an int. The part added
  // reads as zero bytes after the sample's last line.
  std::filesystem::resize_file(dir.path() / "LORVEX1.CFG", std::uintmax_t{64} << 30);
  ChatterDef chatter;
  std::string problem;
  ASSERT_TRUE(loadChatterFile(dir.path() / "LORVEX1.CFG", 1, chatter, problem)) << problem;
  EXPECT_EQ(everyField(), chatter);
}

TEST(ChatterFileOnDisk, AFolderInPlaceOfTheFileIsAReadError) {
  const ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "LORVEX1.CFG");
  ChatterDef chatter;
  std::string problem;
  EXPECT_FALSE(loadChatterFile(dir.path() / "LORVEX1.CFG", 1, chatter, problem));
  EXPECT_EQ("cannot read LORVEX1.CFG: Is a directory", problem);
}

// A link to nothing is a missing file; a file there that cannot be opened is not.
TEST(ChatterFileOnDisk, OnlyAFileThatIsNotThereGetsTheDefaults) {
  const ScratchDirectory dir;
  std::filesystem::create_symlink("nothing", dir.path() / "LORVEX1.CFG");
  // This link points to itself, so opening it fails with ELOOP and not with ENOENT. Only ENOENT,
  // which the dangling link above gives, may lead to the defaults.
  std::filesystem::create_symlink("LORVEX2.CFG", dir.path() / "LORVEX2.CFG");
  ChatterDef chatter;
  std::string problem;
  ASSERT_TRUE(loadChatterFile(dir.path() / "LORVEX1.CFG", 1, chatter, problem)) << problem;
  EXPECT_EQ("ANSi #1", chatter.Description);
  EXPECT_FALSE(loadChatterFile(dir.path() / "LORVEX2.CFG", 2, chatter, problem));
  EXPECT_EQ("cannot read LORVEX2.CFG: Too many levels of symbolic links", problem);
}

TEST(ChatterFileOnDisk, ABadNumberLineNamesFileLineAndWord) {
  const ScratchDirectory dir;
  dir.write("LORVEX4.CFG", fileOf(withLine(3, "b\x9B[2J")));
  ChatterDef chatter;
  std::string problem;
  EXPECT_FALSE(loadChatterFile(dir.path() / "LORVEX4.CFG", 4, chatter, problem));
  // PC bytes show as their glyphs: a bad file cannot steer the terminal.
  EXPECT_EQ("LORVEX4.CFG line 5: expected a number, found \"b\xC2\xA2[2J\"", problem);
}

TEST(ChatterFileOnDisk, SavingReplacesTheFileAndLeavesNothingElse) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", "old");
  std::string problem;
  ASSERT_TRUE(saveChatterFile(dir.path() / "LORVEX1.CFG", everyField(), problem));
  EXPECT_EQ(fileOf(kEveryField), dir.read("LORVEX1.CFG"));
  EXPECT_EQ(std::vector<std::string>{"LORVEX1.CFG"}, dir.names());
}

// A file size limit stands in for a full disk.
TEST(ChatterFileOnDisk, AFailedWriteKeepsTheOldFileWhole) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", "old contents");
  // The old limit is kept to be put back. SIGXFSZ is ignored because by default it ends the
  // process; once ignored, the write fails with EFBIG, the File too large in the message.
  rlimit old{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old));
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges. 64 bytes
  // is less than the sample's text needs.
  tight.rlim_cur = 64;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tight));
  std::string problem;
  // The result is stored and checked after the limit is restored, so that an assertion that stops
  // the test cannot leave the limit on for the tests that follow.
  const bool saved = saveChatterFile(dir.path() / "LORVEX1.CFG", everyField(), problem);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ("cannot write LORVEX1.CFG: File too large", problem);
  EXPECT_EQ("old contents", dir.read("LORVEX1.CFG"));
  EXPECT_EQ(std::vector<std::string>{"LORVEX1.CFG"}, dir.names());
}

// The sysop made the file read-only: lorvexcfg ends with its write error
// rather than replacing it behind the sysop's back (for root as well).
TEST(ChatterFileOnDisk, AReadOnlyFileIsRefusedWithOneLineNamingIt) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.CFG", "old contents");
  ::chmod((dir.path() / "LORVEX1.CFG").c_str(), 0444);
  std::string problem;
  // Renaming a new file over a read-only one needs write permission on the directory alone, and
  // root passes the mode bits anyway. The save therefore has to look at the file's own mode to
  // refuse.
  EXPECT_FALSE(saveChatterFile(dir.path() / "LORVEX1.CFG", everyField(), problem));
  EXPECT_EQ("cannot write LORVEX1.CFG: Permission denied", problem);
  EXPECT_EQ("old contents", dir.read("LORVEX1.CFG"));
  EXPECT_EQ(std::vector<std::string>{"LORVEX1.CFG"}, dir.names());
}

// A chatter kept elsewhere and linked in: the file it points to is saved,
// keeps its permissions, and the link stays a link.
TEST(ChatterFileOnDisk, SavingThroughASymlinkWritesItsTarget) {
  const ScratchDirectory dir;
  dir.write("shared.cfg", "old");
  ::chmod((dir.path() / "shared.cfg").c_str(), 0600);
  std::filesystem::create_symlink("shared.cfg", dir.path() / "LORVEX1.CFG");
  std::string problem;
  ASSERT_TRUE(saveChatterFile(dir.path() / "LORVEX1.CFG", everyField(), problem)) << problem;
  EXPECT_EQ(fileOf(kEveryField), dir.read("shared.cfg"));
  // A rename onto the link's own path would put a plain file in its place, so the save has to
  // resolve the link first. is_symlink looks at the link itself, while status below follows it.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "LORVEX1.CFG"));
  EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::status(dir.path() / "shared.cfg").permissions());
}

}  // namespace
}  // namespace lorvex::editor
