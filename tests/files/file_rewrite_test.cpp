/*
 * Checks what rewriteFile leaves on disk: the bytes, the permission bits, the symlinks and the
 * absence of a temporary file. A table of cases builds a small folder, rewrites one path in it and
 * compares the outcome. Separate tests cover what a fixed end state can't show: a reader that
 * already has the file open, a write that fails for lack of room, and old and new contents of
 * different lengths.
 */
#include "files/file_rewrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "tests/files/scratch_folder.h"

namespace lorvex::files {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using Names = std::vector<std::string>;

struct RewriteCase {
  const char* name;
  std::function<void(const ScratchFolder&)> setUp;
  const char* rewritten;      // the path given to rewriteFile
  std::error_code error;      // what it answers
  // Differs from the rewritten path where that is a symlink, since the bytes and bits to check are
  // then the target's.
  const char* holder;         // the file whose bytes the case checks
  const char* holds;          // its bytes afterwards
  mode_t mode;                // its permission bits afterwards
  // Compared in order, so a case lists its names as names() returns them, with entries of
  // subfolders included.
  Names names;                // everything in the folder afterwards: no temporary file is left
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const RewriteCase& rewriteCase, std::ostream* out) { *out << rewriteCase.name; }

class FileRewrite : public ::testing::TestWithParam<RewriteCase> {};

// Root may write anything, so "read-only" goes by the write bits: each case
// holds the same whether the tests run as root or as a user.
TEST_P(FileRewrite, DoesWhatTheSysopExpects) {
  const RewriteCase& param = GetParam();
  const ScratchFolder folder;
  param.setUp(folder);
  EXPECT_EQ(rewriteFile(folder.path() / param.rewritten, "new"), param.error);
  EXPECT_EQ(folder.read(param.holder), param.holds);
  EXPECT_EQ(folder.mode(param.holder), param.mode);
  EXPECT_EQ(folder.names(), param.names);
}

// Two error codes are equal only if value and category both match. Success must therefore be a
// default-constructed code, and a refusal must carry the generic category that make_error_code
// gives.
const std::error_code kDone{};
const std::error_code kDenied = std::make_error_code(std::errc::permission_denied);

// A new file's bits: 0666 less the umask.
mode_t newFileMode() {
  // The umask can be read only by setting it, so it is set to 0 and put back at once. With a umask
  // of 022, 0666 becomes 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void mkdir(const ScratchFolder& folder, const char* name, mode_t mode) {
  // The directory is created with bits cut by the umask; the chmod that follows sets exactly the
  // mode asked for.
  fs::create_directory(folder.path() / name);
  ::chmod((folder.path() / name).c_str(), mode);
}

void link(const ScratchFolder& folder, const char* name, const char* target) {
  // The target is stored as written, and a relative one is resolved from the folder that holds the
  // link, not from the working directory.
  fs::create_symlink(target, folder.path() / name);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileRewrite,
    ::testing::Values(
        RewriteCase{"PlainFile", [](const auto& f) { f.write("LORVEX.ABV", "old"); }, "LORVEX.ABV", kDone,
                    "LORVEX.ABV", "new", 0644, {"LORVEX.ABV"}},
        RewriteCase{"NewFile", [](const auto&) {}, "LORVEX.ABV", kDone, "LORVEX.ABV", "new",
                    newFileMode(), {"LORVEX.ABV"}},
        RewriteCase{"PrivateFileStaysPrivate", [](const auto& f) { f.write("LORVEX.ABV", "old", 0600); },
                    "LORVEX.ABV", kDone, "LORVEX.ABV", "new", 0600, {"LORVEX.ABV"}},
        RewriteCase{"GroupWritableStaysSo", [](const auto& f) { f.write("LORVEX.ABV", "old", 0664); }, "LORVEX.ABV",
                    kDone, "LORVEX.ABV", "new", 0664, {"LORVEX.ABV"}},
        RewriteCase{"SymlinkWritesItsTarget",
                    [](const auto& f) {
                      mkdir(f, "shared", 0755);
                      f.write("shared/LORVEX.ABV", "old", 0640);
                      link(f, "LORVEX.ABV", "shared/LORVEX.ABV");
                    },
                    "LORVEX.ABV", kDone, "shared/LORVEX.ABV", "new", 0640,
                    {"LORVEX.ABV", "shared", "shared/LORVEX.ABV"}},
        RewriteCase{"ChainOfSymlinks",
                    [](const auto& f) {
                      // LORVEX.ABV leads to middle and middle to real. Following just one link
                      // would replace middle and leave "old" in real, which the case would catch.
                      f.write("real", "old");
                      link(f, "middle", "real");
                      link(f, "LORVEX.ABV", "middle");
                    },
                    "LORVEX.ABV", kDone, "real", "new", 0644, {"LORVEX.ABV", "middle", "real"}},
        RewriteCase{"DanglingSymlinkCreatesItsTarget", [](const auto& f) { link(f, "LORVEX.ABV", "real"); },
                    "LORVEX.ABV", kDone, "real", "new",
                    newFileMode(),
                    {"LORVEX.ABV", "real"}},
        RewriteCase{"ReadOnlyFileIsRefused", [](const auto& f) { f.write("LORVEX.ABV", "old", 0444); }, "LORVEX.ABV",
                    kDenied, "LORVEX.ABV", "old", 0444, {"LORVEX.ABV"}},
        RewriteCase{"ReadOnlyTargetOfASymlinkIsRefused",
                    [](const auto& f) {
                      f.write("real", "old", 0400);
                      // The refusal has to go by the bits of the file at the end of the link, here
                      // 0400.
                      link(f, "LORVEX.ABV", "real");
                    },
                    "LORVEX.ABV", kDenied, "real", "old", 0400, {"LORVEX.ABV", "real"}},
        RewriteCase{"ReadOnlyDirectoryIsWrittenInPlace",
                    [](const auto& f) {
                      mkdir(f, "door", 0755);
                      // The file must be written before the directory loses its write bits. Its
                      // old text is longer than "new", so an overwrite without truncation would
                      // leave ", and longer" behind.
                      f.write("door/LORVEX.ABV", "old, and longer", 0600);
                      ::chmod((f.path() / "door").c_str(), 0555);
                    },
                    "door/LORVEX.ABV", kDone, "door/LORVEX.ABV", "new", 0600, {"door", "door/LORVEX.ABV"}},
        RewriteCase{"ReadOnlyDirectoryTakesNoNewFile", [](const auto& f) { mkdir(f, "door", 0555); },
                    "door/LORVEX.ABV", kDenied, "door/LORVEX.ABV", "", 0, {"door"}},
        RewriteCase{"DirectoryIsRefused", [](const auto& f) { mkdir(f, "LORVEX.ABV", 0755); }, "LORVEX.ABV",
                    std::make_error_code(std::errc::is_a_directory), "LORVEX.ABV", "", 0755, {"LORVEX.ABV"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FileRewrite, SymlinkStaysASymlink) {
  const ScratchFolder folder;
  folder.write("real", "old");
  link(folder, "LORVEX.ABV", "real");
  ASSERT_FALSE(rewriteFile(folder.path() / "LORVEX.ABV", "new"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "LORVEX.ABV"));
  EXPECT_EQ(fs::read_symlink(folder.path() / "LORVEX.ABV"), "real");
}

// In a directory it may write, a rewrite never writes into the old file:
// whoever has it open keeps reading the old bytes whole.
TEST(FileRewrite, ReplacesTheFileRatherThanWritingIntoIt) {
  const ScratchFolder folder;
  folder.write("LORVEX.ABV", "old");
  // Opened before the rewrite but read after it: the open stream stays with the old file, so it
  // still gives "old" while the path already gives "new".
  std::ifstream reader(folder.path() / "LORVEX.ABV", std::ios::binary);
  ASSERT_FALSE(rewriteFile(folder.path() / "LORVEX.ABV", "new"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old");
  EXPECT_EQ(folder.read("LORVEX.ABV"), "new");
}

// A file size limit (SIGXFSZ ignored, as bbshost runs) stands in for a full
// disk, whether the new bytes go through a temporary file or, in a
// directory closed to us, into the file itself.
class RewriteRefused : public ::testing::TestWithParam<mode_t> {};

TEST_P(RewriteRefused, LeavesTheOldFileWhole) {
  const ScratchFolder folder;
  mkdir(folder, "door", 0755);
  folder.write("door/LORVEX1.CFG", "old contents", 0600);
  ::chmod((folder.path() / "door").c_str(), GetParam());
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; when it is ignored, the write fails with EFBIG, which is
  // the error expected below.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  // The old 12 bytes fit under this limit but the new 40 don't, so a write can run out partway.
  // Only the soft limit is lowered, because an ordinary user could not raise the hard one again.
  tight.rlim_cur = 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  // The answer is kept and checked after the limit and the signal handler are restored, so that
  // the test's own output isn't bound by them.
  const std::error_code error = rewriteFile(folder.path() / "door/LORVEX1.CFG", std::string(40, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, std::make_error_code(std::errc::file_too_large));
  EXPECT_EQ(folder.read("door/LORVEX1.CFG"), "old contents");
  EXPECT_EQ(folder.names(), (Names{"door", "door/LORVEX1.CFG"}));
}

INSTANTIATE_TEST_SUITE_P(Directories, RewriteRefused, ::testing::Values(0755, 0555),
                         [](const auto& testCase) { return testCase.param == 0555 ? "InPlace" : "ThroughATemporary"; });

// In place, a longer file and a shorter one both end up exactly the new bytes.
TEST(FileRewrite, InPlaceTheNewBytesReplaceTheOldExactly) {
  // The old text has 12 bytes. The 25-byte text must grow the file, and the 5-byte one must leave
  // nothing of the old tail.
  for (const std::string bytes : {"a longer text than before", "short"}) {
    const ScratchFolder folder;
    mkdir(folder, "door", 0755);
    folder.write("door/LORVEX.ABV", "old contents");
    ::chmod((folder.path() / "door").c_str(), 0555);
    EXPECT_EQ(rewriteFile(folder.path() / "door/LORVEX.ABV", bytes), kDone);
    EXPECT_EQ(folder.read("door/LORVEX.ABV"), bytes);
  }
}

// The process number keeps two processes that rewrite the same target from sharing a temporary
// file. Its place beside the target keeps both in one directory, and a rename can't cross file
// systems.
TEST(FileRewrite, TemporaryFileIsNamedAfterTheTargetAndThisProcess) {
  EXPECT_EQ(rewriteTemporary("/bbs/LORVEX1.CFG"), "/bbs/LORVEX1.CFG." + std::to_string(::getpid()) + ".tmp");
}

}  // namespace
}  // namespace lorvex::files
