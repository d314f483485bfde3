// How a transfer ends when it does not simply finish: a silent peer, a
// cancel from either side, a hang-up, or nothing to do.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/transfer/relay.h"
#include "bbshost/transfer/run_transfer.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::testing {
namespace {

using transfer::FileOutcome;
using transfer::TransferDirection;
using transfer::TransferEnd;

constexpr std::size_t kBigFile = 8 * 1024 * 1024;
constexpr std::chrono::milliseconds kShortTimeout{1000};

std::string bigFile() {
  const std::string block = noise(1024 * 1024, 3);
  std::string bytes;
  while (bytes.size() < kBigFile) bytes += block;
  return bytes;
}

// Everything the host sent that is still waiting on the caller's end.
std::string pendingAt(int socket) {
  ::fcntl(socket, F_SETFL, O_NONBLOCK);
  std::string bytes;
  std::array<char, 4096> buffer;
  ssize_t count = 0;
  while ((count = ::read(socket, buffer.data(), buffer.size())) > 0) {
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

// Ends the test's child named name at once, as a crash would: the host's sz
// or rz (the caller's program is the other one).
void killChildNamed(const std::string& name) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid;
    std::string command;
    std::string state;
    pid_t parent = 0;
    if (!(stat >> pid >> command >> state >> parent)) continue;
    if (parent == ::getpid() && command == "(" + name + ")") ::kill(std::stoi(pid), SIGKILL);
  }
}

const char* directionName(TransferDirection direction) {
  return direction == TransferDirection::send ? "Send" : "Receive";
}

// A host and a caller around one big file, in either direction.
class TransferEnding : public ::testing::TestWithParam<TransferDirection> {
 protected:
  TransferEnding() {
    files_ = scratch_.directory("files");
    caller_ = scratch_.directory("caller");
    uploads_ = scratch_.directory("uploads");
    writeFile((sending() ? files_ : caller_) / "big.bin", bigFile());
    auto [host, caller] = socketPair();
    host_ = std::move(host);
    callerEnd_ = std::move(caller);
  }

  bool sending() const { return GetParam() == TransferDirection::send; }

  transfer::TransferRequest request(std::chrono::milliseconds idleTimeout = transfer::kDefaultIdleTimeout) const {
    transfer::TransferRequest made =
        sending() ? transfer::sendRequest(files_, {"big.bin"}) : transfer::receiveRequest(uploads_);
    made.idleTimeout = idleTimeout;
    return made;
  }

  std::vector<std::string> callerCommand() const {
    return sending() ? std::vector<std::string>{"rz"} : std::vector<std::string>{"sz", "big.bin"};
  }

  transfer::TransferReport run(const transfer::TransferRequest& made) {
    transfer::RawCallerLink link(host_.get(), host_.get());
    return runTransfer(made, link, sink_);
  }

  // Whatever the end, no whole copy reached the other side and the host
  // kept no part of an upload.
  void expectNothingWhole() const {
    if (sending()) {
      const std::filesystem::path copy = caller_ / "big.bin";
      EXPECT_FALSE(std::filesystem::exists(copy) && std::filesystem::file_size(copy) == kBigFile);
    }
    EXPECT_TRUE(namesIn(uploads_).empty());
  }

  ScratchDir scratch_;
  std::filesystem::path files_;
  std::filesystem::path caller_;
  std::filesystem::path uploads_;
  FileDescriptor host_;
  FileDescriptor callerEnd_;
  RecordingSink sink_;
};

TEST_P(TransferEnding, ASilentPeerIsTimedOutAndCancelled) {
  const transfer::TransferReport report = run(request(kShortTimeout));

  // It never said a word of ZMODEM: no program there, or a path that ate the start.
  EXPECT_EQ(report.end, TransferEnd::unanswered);
  EXPECT_EQ(report.exitStatus, -1);
  const std::string sent = pendingAt(callerEnd_.get());
  ASSERT_GE(sent.size(), transfer::kZmodemCancel.size());
  EXPECT_EQ(sent.substr(sent.size() - transfer::kZmodemCancel.size()), transfer::kZmodemCancel);
  expectNothingWhole();
}

// A peer that spoke once (rz's ZRINIT, sz's ZRQINIT) and then went silent is timed out.
TEST_P(TransferEnding, APeerThatAnsweredAndWentSilentIsTimedOut) {
  const std::string header = sending() ? "**\x18" "B0100000023be50\r\x8a\x11" : "**\x18" "B00000000000000\r\x8a\x11";
  ASSERT_EQ(::write(callerEnd_.get(), header.data(), header.size()), static_cast<ssize_t>(header.size()));
  const transfer::TransferReport report = run(request(kShortTimeout));
  EXPECT_EQ(report.end, TransferEnd::timedOut);
  EXPECT_NE(transfer::summary(report, sending()).find("The caller went silent"), std::string::npos);
}

TEST_P(TransferEnding, TheSysopCancelsOnceBytesFlow) {
  sink_.shouldCancel = [](const transfer::FileProgress& file) { return file.bytes > 0; };
  TestCaller caller(callerCommand(), caller_, std::move(callerEnd_));
  const transfer::TransferReport report = run(request());

  EXPECT_NE(caller.finish(), 0) << "the caller's program took the cancel";
  EXPECT_EQ(report.end, TransferEnd::cancelledBySysop);
  ASSERT_EQ(report.files.size(), 1u);
  EXPECT_EQ(report.files[0].outcome, FileOutcome::failed);
  EXPECT_LT(report.files[0].bytes, kBigFile);
  expectNothingWhole();
}

TEST_P(TransferEnding, TheCallerCancels) {
  CallerOptions options;
  options.cancelAfter = sending() ? 64 * 1024 : 1;
  TestCaller caller(callerCommand(), caller_, std::move(callerEnd_), options);
  const transfer::TransferReport report = run(request());
  // The caller's own program may wait for its timeouts; the test does not.

  EXPECT_EQ(report.end, TransferEnd::cancelledByCaller) << transfer::summary(report, sending());
  for (const transfer::FileResult& file : report.files) EXPECT_NE(file.outcome, FileOutcome::transferred);
  expectNothingWhole();
}

// ZMODEM's abort at its shortest: five CAN (and five backspaces), as
// zmodem.js sends it. lrzsz's sz, streaming, would miss it by itself.
TEST_P(TransferEnding, TheCallersBareAbortCancelsToo) {
  CallerOptions options;
  options.cancelAfter = sending() ? 64 * 1024 : 1;
  options.bareCancel = true;
  TestCaller caller(callerCommand(), caller_, std::move(callerEnd_), options);
  const transfer::TransferReport report = run(request());

  EXPECT_EQ(report.end, TransferEnd::cancelledByCaller) << transfer::summary(report, sending());
  for (const transfer::FileResult& file : report.files) EXPECT_NE(file.outcome, FileOutcome::transferred);
  expectNothingWhole();
}

// The host's own program dies part-way: the caller's program is cancelled,
// not left streaming and retrying into what the door reads as typing.
TEST_P(TransferEnding, TheHostsProgramDyingMidwayCancelsTheCaller) {
  bool killed = false;
  sink_.shouldCancel = [this, &killed](const transfer::FileProgress& file) {
    if (file.bytes > 0 && !killed) killChildNamed(sending() ? "sz" : "rz");
    killed = killed || file.bytes > 0;
    return false;
  };
  CallerOptions options;
  options.watched = true;
  TestCaller caller(callerCommand(), caller_, std::move(callerEnd_), options);
  const transfer::TransferReport report = run(request());

  EXPECT_NE(caller.finish(), 0) << "the caller's program took the cancel";
  EXPECT_NE(caller.hostWire().find(transfer::kZmodemCancel), std::string::npos) << "no cancel reached the caller";
  EXPECT_EQ(report.end, TransferEnd::failed) << transfer::summary(report, sending());
  EXPECT_EQ(report.exitStatus, -1);
  ASSERT_EQ(report.files.size(), 1u);
  EXPECT_EQ(report.files[0].outcome, FileOutcome::failed);
  expectNothingWhole();
}

TEST_P(TransferEnding, AHangUpMidwayEndsTheProgram) {
  CallerOptions options;
  options.hangUpAfter = 256 * 1024;
  TestCaller caller(callerCommand(), caller_, std::move(callerEnd_), options);
  const transfer::TransferReport report = run(request());
  caller.finish();

  EXPECT_EQ(report.end, TransferEnd::hungUp);
  EXPECT_EQ(report.exitStatus, -1) << "killed, not left to its own timeouts";
  EXPECT_TRUE(transfer::summary(report, sending()).ends_with(" The caller hung up."));
  expectNothingWhole();
}

INSTANTIATE_TEST_SUITE_P(Directions, TransferEnding,
                         ::testing::Values(TransferDirection::send, TransferDirection::receive),
                         [](const ::testing::TestParamInfo<TransferDirection>& direction) {
                           return std::string(directionName(direction.param));
                         });

struct NotStartedCase {
  const char* title;
  transfer::TransferRequest request;
  std::string note;  // the start of the first note
};

class NotStarted : public ::testing::TestWithParam<NotStartedCase> {};

TEST_P(NotStarted, NothingRunsAndTheNoteSaysWhy) {
  auto [host, caller] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  const transfer::TransferReport report = runTransfer(GetParam().request, link, sink);

  EXPECT_EQ(report.end, TransferEnd::notStarted);
  ASSERT_FALSE(report.notes.empty());
  EXPECT_EQ(report.notes.front().substr(0, GetParam().note.size()), GetParam().note);
  EXPECT_EQ(transfer::summary(report, true), report.notes.front());
  EXPECT_TRUE(report.files.empty());
  EXPECT_TRUE(pendingAt(caller.get()).empty()) << "nothing reached the caller";
}

transfer::TransferRequest withProgram(transfer::TransferRequest request, std::string program) {
  request.program = std::move(program);
  return request;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NotStarted,
    ::testing::Values(NotStartedCase{"NoFileMatches", transfer::sendRequest("/nonexistent-lorvex", {"*.zip"}),
                                     "Nothing to send."},
                      NotStartedCase{"NoUploadDirectory", transfer::receiveRequest("/nonexistent-lorvex/up"),
                                     "cannot open the directory /nonexistent-lorvex/up"},
                      NotStartedCase{"NoProgram",
                                     withProgram(transfer::sendRequest("/", {"etc/hostname"}), "lorvex-no-such-sz"),
                                     "cannot run lorvex-no-such-sz"}),
    [](const ::testing::TestParamInfo<NotStartedCase>& notStarted) { return std::string(notStarted.param.title); });

// A cancel of the program's own (rz turning a name away, giving up on a full
// disk) is answered by the caller's program with CANs of its own: that is
// no cancel of the caller's.
TEST(TransferBlame, TheCallersAnswerToTheProgramsCancelIsNotItsOwn) {
  ScratchDir scratch;
  const std::filesystem::path program = scratch.path() / "cancelling-rz";
  {
    std::ofstream script(program);
    script << "#!/bin/sh\nprintf '\\030\\030\\030\\030\\030\\030\\030\\030'\nsleep 1\nexit 1\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  auto [host, callerEnd] = socketPair();
  std::thread answers([fd = callerEnd.get()] {
    std::string heard;
    std::array<char, 256> buffer{};
    pollfd readable{fd, POLLIN, 0};
    while (heard.find("\x18\x18\x18\x18\x18") == std::string::npos && ::poll(&readable, 1, 5000) > 0) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got <= 0) return;
      heard.append(buffer.data(), static_cast<std::size_t>(got));
    }
    const std::string cancel(8, '\x18');
    static_cast<void>(::write(fd, cancel.data(), cancel.size()));
  });
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  const transfer::TransferReport report =
      runTransfer(withProgram(transfer::receiveRequest(scratch.directory("up")), program.string()), link, sink);
  answers.join();
  EXPECT_EQ(report.end, TransferEnd::failed) << transfer::summary(report, false);
}

}  // namespace
}  // namespace lorvex::testing
