// Uploads that do not finish: whatever rz printed on the way, nothing of the
// file that was broken off lands in the upload directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/transfer/run_transfer.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::testing {
namespace {

using transfer::FileOutcome;
using transfer::TransferEnd;

// rz's first ZRPOS, at 0: it has named the file and asks for its data.
const std::string kFirstZrpos =
    "**\x18"
    "B0900000000a87c";

// A named pipe the caller's sz reads as its file: sz cannot tell its
// length, and sends 0 for it. The bytes are written from a thread of their
// own until sz has them all or is gone.
class PipeFeed {
 public:
  PipeFeed(const std::filesystem::path& path, std::string bytes) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    writer_ = std::thread([path, bytes = std::move(bytes)] { feed(path, bytes); });
  }
  ~PipeFeed() { writer_.join(); }
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;

 private:
  // A reader gone leaves EPIPE here, not a SIGPIPE for the test.
  static void feed(const std::filesystem::path& path, const std::string& bytes) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const FileDescriptor fifo(openForWriting(path));
    for (std::size_t at = 0; fifo.valid() && at < bytes.size();) {
      const ssize_t count = ::write(fifo.get(), bytes.data() + at, bytes.size() - at);
      if (count <= 0) return;
      at += static_cast<std::size_t>(count);
    }
  }

  // Waits for sz to open the pipe, ten seconds at most.
  static int openForWriting(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::fcntl(fd, F_SETFL, 0);
        return fd;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  std::thread writer_;
};

struct EndingCase {
  const char* title;
  std::string name;  // the caller's file
  bool piped;        // sz reads it from a named pipe: no length in its header
  CallerOptions options;
  std::uint64_t sizeLimit;
  TransferEnd end;
};

CallerOptions hangingUpAfter(std::size_t bytes) {
  CallerOptions options;
  options.hangUpAfter = bytes;
  return options;
}

CallerOptions hangingUpAt(std::string hostBytes) {
  CallerOptions options;
  options.hangUpAt = std::move(hostBytes);
  return options;
}

constexpr std::size_t kFileSize = 3'000'000;

class UploadEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(UploadEndings, LeaveNothingOfTheFileBrokenOff) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  const std::string bytes = noise(kFileSize, 7);
  std::optional<PipeFeed> pipe;
  if (GetParam().piped) {
    pipe.emplace(work / GetParam().name, bytes);
  } else {
    writeFile(work / GetParam().name, bytes);
  }
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"sz", "-b", "--", GetParam().name}, work, std::move(callerEnd), GetParam().options);
  transfer::TransferRequest request = transfer::receiveRequest(uploads);
  request.sizeLimit = GetParam().sizeLimit;
  const transfer::TransferReport report = runTransfer(request, link, sink);
  host.close();
  caller.finish();

  EXPECT_EQ(report.end, GetParam().end) << transfer::summary(report, false);
  EXPECT_EQ(namesIn(uploads), std::vector<std::string>{}) << "a file broken off landed";
  ASSERT_EQ(report.files.size(), 1u) << transfer::summary(report, false);
  EXPECT_EQ(report.files[0].outcome, FileOutcome::failed);
  EXPECT_TRUE(transfer::summary(report, false).starts_with("0 files received, 1 failed."))
      << transfer::summary(report, false);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, UploadEndings,
    ::testing::Values(EndingCase{"HungUpWithoutALength", "stream.bin", true, hangingUpAfter(500'000),
                                 transfer::kDefaultUploadLimit, TransferEnd::hungUp},
                      EndingCase{
                          "OverTheLimitWithoutALength", "stream.bin", true, {}, 1'000'000, TransferEnd::overLimit},
                      EndingCase{"HungUpAfterAReportInTheName", "evil\nBytes received: 10 BPS:1", false,
                                 hangingUpAt(kFirstZrpos), transfer::kDefaultUploadLimit, TransferEnd::hungUp}),
    [](const ::testing::TestParamInfo<EndingCase>& ending) { return std::string(ending.param.title); });

// The same pipe, read to its end: rz's closing report for a file of unknown
// length is taken as the report it is.
TEST(UploadEndings, AFileWithoutALengthLandsWholeWhenItEnds) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  const std::string bytes = noise(kFileSize, 8);
  const PipeFeed pipe(work / "stream.bin", bytes);
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"sz", "-b", "stream.bin"}, work, std::move(callerEnd));
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads), link, sink);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  EXPECT_EQ(transfer::summary(report, false), "1 file received.");
  ASSERT_EQ(namesIn(uploads), std::vector<std::string>{"stream.bin"});
  EXPECT_EQ(readFile(uploads / "stream.bin"), bytes);
}

}  // namespace
}  // namespace lorvex::testing
