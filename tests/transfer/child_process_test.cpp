// The program a transfer runs gets its two channels and nothing else of the
// host: no other descriptor, no blocked signal, no language setting.
#include "bbshost/transfer/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bbshost/transfer/descriptor_modes.h"
#include "tests/transfer/transfer_fixture.h"

namespace lorvex::transfer {
namespace {

using testing::FileDescriptor;

// Runs command with a socket pair as its data channel: what it wrote there.
std::string outputOf(const std::vector<std::string>& command, const std::filesystem::path& directory = "/") {
  auto [ours, theirs] = testing::socketPair();
  std::array<int, 2> errors{-1, -1};
  EXPECT_EQ(::pipe2(errors.data(), O_CLOEXEC), 0);
  // Nobody reads this end; it stays open until the return so that a program writing to its
  // standard error does not meet a pipe without readers.
  const FileDescriptor errorRead(errors[0]);
  FileDescriptor errorWrite(errors[1]);
  std::string error;
  std::optional<ChildProcess> child = ChildProcess::start(command, directory, theirs.get(), errorWrite.get(), error);
  EXPECT_TRUE(child.has_value()) << error;
  // The host's copies go before the reading starts: read() returns 0 once the last copy of the
  // other end is closed, so with this one open the loop below would wait for ever.
  theirs.close();
  errorWrite.close();
  std::string output;
  std::array<char, 4096> buffer;
  ssize_t count = 0;
  while ((count = ::read(ours.get(), buffer.data(), buffer.size())) > 0) {
    output.append(buffer.data(), static_cast<std::size_t>(count));
  }
  // Waited for after the reading, since a program with more output than the socket holds would
  // block on it and not end. A failed start leaves child empty and the output too.
  if (child) {
    EXPECT_EQ(child->wait(), 0);
  }
  return output;
}

// A last line end adds no empty line: "0\n1\n" gives {"0", "1"}, and empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

TEST(ChildProcess, InheritsNoOtherDescriptor) {
  const FileDescriptor devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  // F_DUPFD takes the lowest free number from 40 up, so this may be 41 or more; the checks below
  // go by leaky.get().
  const FileDescriptor leaky(::fcntl(devNull.get(), F_DUPFD, 40));  // no close-on-exec, on purpose
  ASSERT_GE(leaky.get(), 40);
  const std::vector<std::string> open = lines(outputOf({"ls", "/proc/self/fd"}));
  // Shows that ls did list its descriptors: an empty listing would pass the two checks after it.
  EXPECT_NE(std::find(open.begin(), open.end(), "2"), open.end());
  EXPECT_EQ(std::find(open.begin(), open.end(), std::to_string(leaky.get())), open.end());
  for (const std::string& fd : open) EXPECT_LE(std::stoi(fd), 3) << "3 is ls's own listing";
}

TEST(ChildProcess, RunsInTheDirectoryGiven) {
  const testing::ScratchDir scratch;
  // pwd -P prints the path with symbolic links resolved, so the expected one is made canonical
  // too.
  EXPECT_EQ(outputOf({"pwd", "-P"}, scratch.path()), std::filesystem::canonical(scratch.path()).string() + "\n");
}

TEST(ChildProcess, SpeaksTheCLocale) {
  ::setenv("LANG", "de_DE.UTF-8", 1);
  const std::vector<std::string> environment = lines(outputOf({"env"}));
  ::unsetenv("LANG");
  EXPECT_NE(std::find(environment.begin(), environment.end(), "LC_ALL=C"), environment.end());
  for (const std::string& variable : environment) EXPECT_FALSE(variable.starts_with("LANG=")) << variable;
}

TEST(ChildProcess, StartsWithNoSignalBlocked) {
  // A signal mask passes through fork and exec. SIGPIPE is signal 13 on Linux, so if it stayed
  // blocked the mask would end in 1000, bit 12 in hexadecimal.
  const SigpipeBlock blocked;
  const std::vector<std::string> status = lines(outputOf({"grep", "^SigBlk", "/proc/self/status"}));
  EXPECT_EQ(status, std::vector<std::string>{"SigBlk:\t0000000000000000"});
}

// The host's PATH for one test, put back afterwards; nullptr: unset.
class PathScope {
 public:
  // getenv gives null for an unset PATH, which a std::string cannot be made from. The value is
  // copied because setenv may change what getenv's pointer refers to.
  explicit PathScope(const char* path) : previous_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    if (path != nullptr) {
      ::setenv("PATH", path, 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  ~PathScope() { ::setenv("PATH", previous_.c_str(), 1); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  std::string previous_;
};

struct MissingCase {
  const char* label;
  const char* path;     // the host's PATH; nullptr: none set
  const char* program;  // as the host names it
  const char* error;
};

class MissingProgram : public ::testing::TestWithParam<MissingCase> {};

// A BBS or service may give its doors a PATH short of lrzsz's folder, where
// the sysop's own shell finds sz: the error names the PATH looked in.
TEST_P(MissingProgram, IsAnErrorThatNamesWhereItWasLookedFor) {
  const PathScope path(GetParam().path);
  std::string error;
  EXPECT_FALSE(ChildProcess::start({GetParam().program}, "/", 0, 2, error));
  EXPECT_EQ(error, GetParam().error);
}

// A null path and an empty one give different texts. A program named with a slash is not searched
// for, so its error says nothing of the PATH, even though one is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingProgram,
    ::testing::Values(MissingCase{"APathWithoutIt", "/nonexistent-lorvex:/nonexistent-too", "sz",
                                  "cannot run sz: No such file or directory; the PATH is "
                                  "/nonexistent-lorvex:/nonexistent-too"},
                      MissingCase{"NoPath", nullptr, "lorvex-no-such-program",
                                  "cannot run lorvex-no-such-program: No such file or directory; no PATH is set, so "
                                  "only /bin and /usr/bin were looked in"},
                      MissingCase{"AnEmptyPath", "", "lorvex-no-such-program",
                                  "cannot run lorvex-no-such-program: No such file or directory; the PATH is empty"},
                      MissingCase{"APathNamed", "/usr/bin", "/nonexistent-lorvex/sz",
                                  "cannot run /nonexistent-lorvex/sz: No such file or directory"}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(SigpipeBlock, AWriteToAClosedConnectionFailsInsteadOfEndingTheHost) {
  auto [ours, theirs] = testing::socketPair();
  theirs.close();
  {
    // The scope ends the block before the pending signals are read: a SIGPIPE left pending by the
    // write would end the host as soon as it is unblocked, so it must have been taken by then.
    const SigpipeBlock blocked;
    EXPECT_EQ(::write(ours.get(), "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

}  // namespace
}  // namespace lorvex::transfer
