// Opening a log in a directory others may write in: a symbolic link in the
// log's place is followed only when it is this user's or root's.
#include "files/log_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/files/scratch_folder.h"

namespace lorvex::files {
namespace {

constexpr uid_t kNobody = 65534;

struct LinkCase {
  const char* name;
  const char* target;  // what the link named LOG points to, "" for no link
  bool otherUsers;     // the link belongs to another user
  bool theirFolder;    // and so does the folder it is in
  bool appended;       // the line reaches the target
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LogInItsPlace : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LogInItsPlace, IsAppendedToOnlyThroughALinkOfThisUsersOwn) {
  if (GetParam().otherUsers && ::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  const testing::ScratchFolder folder;
  folder.write("kept.txt", "mine\n");
  const std::filesystem::path log = folder.path() / "LOG";
  const std::string target = GetParam().target;
  if (!target.empty()) {
    const std::filesystem::path pointed =
        target.starts_with("/") ? folder.path() / target.substr(1) : std::filesystem::path(target);
    std::filesystem::create_symlink(pointed, log);
  }
  if (GetParam().otherUsers) {
    ASSERT_EQ(::lchown(log.c_str(), kNobody, kNobody), 0);
  }
  if (GetParam().theirFolder) {
    ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
  }
  errno = 0;
  const Descriptor opened = openLogForAppend(log);
  const int error = errno;
  const std::string written = target.empty() ? "LOG" : "kept.txt";
  if (GetParam().appended) {
    ASSERT_TRUE(opened.valid()) << std::strerror(error);
    ASSERT_EQ(::write(opened.get(), "line\n", 5), 5);
    EXPECT_EQ(folder.read(written), target.empty() ? "line\n" : "mine\nline\n");
  } else {
    EXPECT_FALSE(opened.valid());
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(folder.read("kept.txt"), "mine\n");
  }
}

// A target starting with "/" is taken in the scratch folder, as an absolute path.
INSTANTIATE_TEST_SUITE_P(Cases, LogInItsPlace,
                         ::testing::Values(LinkCase{"NoLinkTheLogIsMade", "", false, false, true},
                                           LinkCase{"OwnLinkAbsolute", "/kept.txt", false, false, true},
                                           LinkCase{"OwnLinkRelative", "kept.txt", false, false, true},
                                           LinkCase{"AnotherUsersLinkAbsolute", "/kept.txt", true, false, false},
                                           LinkCase{"AnotherUsersLinkRelative", "kept.txt", true, false, false},
                                           LinkCase{"TheFolderOwnersLink", "kept.txt", true, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LogInItsPlace, AnOwnLinkToNothingYetMakesItsTarget) {
  const testing::ScratchFolder folder;
  std::filesystem::create_symlink("made.txt", folder.path() / "LOG");
  const Descriptor opened = openLogForAppend(folder.path() / "LOG");
  ASSERT_TRUE(opened.valid()) << std::strerror(errno);
  ASSERT_EQ(::write(opened.get(), "line\n", 5), 5);
  EXPECT_EQ(folder.read("made.txt"), "line\n");
}

// A named pipe nobody reads put in the log's place (a log reader the sysop
// has not started): opening it fails at once instead of waiting for a
// reader for ever. In a child process, which an alarm ends should it hang.
TEST(LogInItsPlace, ANamedPipeNobodyReadsIsRefusedAtOnce) {
  const testing::ScratchFolder folder;
  const std::filesystem::path log = folder.path() / "LOG";
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);
    const Descriptor opened = openLogForAppend(log);
    ::_exit(!opened.valid() && errno == ENXIO ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "the open hung";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// With a reader there, the lines reach it, written as to any log.
TEST(LogInItsPlace, ANamedPipeWithAReaderTakesTheLines) {
  const testing::ScratchFolder folder;
  const std::filesystem::path log = folder.path() / "LOG";
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  const Descriptor reader(::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  const Descriptor opened = openLogForAppend(log);
  ASSERT_TRUE(opened.valid()) << std::strerror(errno);
  EXPECT_EQ(::fcntl(opened.get(), F_GETFL) & O_NONBLOCK, 0);
  ASSERT_EQ(::write(opened.get(), "line\n", 5), 5);
  char got[8] = {};
  EXPECT_EQ(::read(reader.get(), got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "line\n");
}

}  // namespace
}  // namespace lorvex::files
