// Menu functions 32 and 33 in a running bbshost: the sysop names the files,
// Debian's rz or sz runs behind a telnet caller on loopback, and the chat
// goes on afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"
#include "tests/bbshost/telnet_test_client.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::bbshost::testing {
namespace {

namespace files = lorvex::testing;

// ZMODEM's hex headers: the sender's ZRQINIT and the receiver's ZRINIT.
constexpr std::string_view kSenderStarts = "**\x18" "B00";
constexpr std::string_view kReceiverStarts = "**\x18" "B01";

class TransferSession : public HostFixture {
 protected:
  TransferSession() {
    // As some BBSes start their doors: the host must still learn how lrzsz ended.
    inherited_.ignoredSignals = {SIGCHLD};
    filesDir_ = home_ / "files";
    callerDir_ = home_ / "caller";
    std::filesystem::create_directories(filesDir_ / "uploads");
    std::filesystem::create_directories(callerDir_);
  }

  // bbshost on a free port with the xfer PEX, and a caller greeted.
  TelnetTestClient& connect(const std::vector<std::string>& arguments = {},
                            const std::vector<std::string>& extraOptions = {}, bool binary = true) {
    std::vector<std::string> options{"--listen", "127.0.0.1:0", "--files", filesDir_.string()};
    options.insert(options.end(), extraOptions.begin(), extraOptions.end());
    HostProcess& host = start(options, "xfer", arguments);
    client_ = std::make_unique<TelnetTestClient>(host.port(), "ANSI", ansi::Charset::cp437);
    if (!binary) client_->refuseBinary();
    EXPECT_TRUE(client_->shows("READY"));
    EXPECT_TRUE(host.localShows("READY"));
    return *client_;
  }

  // The caller's program behind telnet, from the moment the host's side of
  // ZMODEM has spoken.
  std::unique_ptr<files::TestCaller> callerRuns(std::vector<std::string> command, std::string_view hostStarts,
                                                files::CallerOptions options = {}) {
    EXPECT_TRUE(client_->waitFor([&](const VtermScreen&) { return client_->wire().find(hostStarts) != std::string::npos; }));
    options.telnet = true;
    return std::make_unique<files::TestCaller>(std::move(command), callerDir_, FileDescriptor(::dup(client_->socket())),
                                               options);
  }

  // The sysop's row that holds text, without the blanks after it.
  std::string sysopRowWith(std::string_view text) const {
    const int row = host_->localScreen().findRow(text);
    if (row == 0) return "";
    std::string shown = host_->localScreen().rowText(row);
    return shown.erase(shown.find_last_not_of(' ') + 1);
  }

  std::filesystem::path filesDir_;
  std::filesystem::path callerDir_;
  std::unique_ptr<TelnetTestClient> client_;
};

TEST_F(TransferSession, DownloadSendsTheFilesTheSysopNames) {
  files::writeFile(filesDir_ / "every.bin", files::everyByteValue());
  files::writeFile(filesDir_ / "iac.bin", std::string(70'000, '\xFF'));
  files::writeFile(filesDir_ / "note.txt", "not asked for");
  TelnetTestClient& client = connect();
  host_->sysopTypes("D");
  ASSERT_TRUE(host_->localShows("Send:"));
  host_->sysopTypes("*.bin\r");
  const auto caller = callerRuns({"rz", "-b"}, kSenderStarts);
  ASSERT_EQ(caller->finish(), 0) << caller->messages();
  EXPECT_EQ(files::namesIn(callerDir_), (std::vector<std::string>{"every.bin", "iac.bin"}));
  EXPECT_EQ(files::readFile(callerDir_ / "every.bin"), files::everyByteValue());
  EXPECT_EQ(files::readFile(callerDir_ / "iac.bin"), std::string(70'000, '\xFF'));
  ASSERT_TRUE(host_->localShows("2 files sent."));
  EXPECT_EQ(sysopRowWith("2 files sent."), "2 files sent.");
  EXPECT_NE(host_->localScreen().findRow("every.bin: sent, "), 0);
  EXPECT_NE(host_->localScreen().findRow("iac.bin: sent, 70,000 bytes"), 0);
  // Back in the door: the caller's screen is painted whole again.
  host_->sysopTypes(" ");
  EXPECT_TRUE(client.shows("READY"));
  EXPECT_TRUE(client.shows("[32 done]"));
  client.type("z");
  EXPECT_TRUE(host_->localShows("[32 done]Rz"));
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("transfer: iac.bin sent, 70000 bytes"), std::string::npos) << log;
  EXPECT_EQ(log.find("refused BINARY"), std::string::npos) << log;
}

// A transfer that cannot start says why once, on the screen and in the log.
TEST_F(TransferSession, ADownloadOfNothingSaysSoOnce) {
  connect();
  host_->sysopTypes("D");
  ASSERT_TRUE(host_->localShows("Send:"));
  host_->sysopTypes("*.zip\r");
  ASSERT_TRUE(host_->localShows("Nothing to send."));
  host_->sysopTypes(" ");
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  const std::string line = "transfer: Nothing to send.";
  const auto first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(TransferSession, UploadReceivesIntoTheDirectoryGiven) {
  files::writeFile(callerDir_ / "every.bin", files::everyByteValue());
  files::writeFile(callerDir_ / "noise.bin", files::noise(200'000, 3));
  TelnetTestClient& client = connect({"UPLOADS"});
  host_->sysopTypes("U");
  const auto caller = callerRuns({"sz", "-b", "every.bin", "noise.bin"}, kReceiverStarts);
  ASSERT_EQ(caller->finish(), 0) << caller->messages();
  ASSERT_TRUE(host_->localShows("2 files received."));
  EXPECT_EQ(sysopRowWith("2 files received."), "2 files received.");
  EXPECT_EQ(files::namesIn(filesDir_ / "uploads"), (std::vector<std::string>{"every.bin", "noise.bin"}));
  EXPECT_EQ(files::readFile(filesDir_ / "uploads" / "every.bin"), files::everyByteValue());
  EXPECT_EQ(files::readFile(filesDir_ / "uploads" / "noise.bin"), files::noise(200'000, 3));
  host_->sysopTypes(" ");
  EXPECT_TRUE(client.shows("[33 done]"));
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
}

// Names on this system are UTF-8 and the door's text is code page 437: a
// name the sysop types, the door's upload path and the names shown all
// mean the same file.
TEST_F(TransferSession, NamesBeyondAsciiMeanTheSameFileEachWay) {
  files::writeFile(filesDir_ / "caf\xc3\xa9.txt", "menu");
  std::filesystem::create_directories(filesDir_ / "re\xc3\xa7u");
  files::writeFile(callerDir_ / "na\xc3\xafve.txt", "bytes");
  connect({"RE\x87U"}, {"--local-charset", "utf8"});
  host_->sysopTypes("D");
  ASSERT_TRUE(host_->localShows("Send:"));
  host_->sysopTypes("caf\xc3\xa9.txt\r");
  const auto receiver = callerRuns({"rz", "-b"}, kSenderStarts);
  ASSERT_EQ(receiver->finish(), 0) << receiver->messages();
  EXPECT_EQ(files::readFile(callerDir_ / "caf\xc3\xa9.txt"), "menu");
  ASSERT_TRUE(host_->localShows("1 file sent."));
  // The screen's rows read in code page 437: 0x82 is é, 0x87 ç, 0x8B ï.
  EXPECT_NE(host_->localScreen().findRow("caf\x82.txt: sent, 4 bytes"), 0);
  std::filesystem::remove(callerDir_ / "caf\xc3\xa9.txt");
  host_->sysopTypes(" ");
  host_->sysopTypes("U");
  const auto sender = callerRuns({"sz", "-b", "na\xc3\xafve.txt"}, kReceiverStarts);
  ASSERT_EQ(sender->finish(), 0) << sender->messages();
  ASSERT_TRUE(host_->localShows("1 file received."));
  EXPECT_EQ(files::readFile(filesDir_ / "re\xc3\xa7u" / "na\xc3\xafve.txt"), "bytes");
  EXPECT_NE(host_->localScreen().findRow("Files land in " + filesDir_.string() + "/re\x87u"), 0);
  EXPECT_NE(host_->localScreen().findRow("na\x8bve.txt: received, 5 bytes"), 0);
}

// The sysop learns on the transfer screen, and BBSHOST.LOG keeps, that the
// upload passed --upload-limit-mb; the chat goes on.
TEST_F(TransferSession, AnUploadOverTheLimitIsStoppedAndSaysSo) {
  files::writeFile(callerDir_ / "small.bin", files::noise(300'000, 1));
  files::writeFile(callerDir_ / "big.bin", files::noise(1'500'000, 2));
  TelnetTestClient& client = connect({"UPLOADS"}, {"--upload-limit-mb", "1"});
  host_->sysopTypes("U");
  const auto caller = callerRuns({"sz", "-b", "small.bin", "big.bin"}, kReceiverStarts);
  EXPECT_NE(caller->finish(), 0) << "the caller's sz is told the upload was stopped";
  const std::string summary = "1 file received, 1 failed. The upload passed its size limit and was stopped.";
  ASSERT_TRUE(host_->localShows(summary));
  const std::string reason = "big.bin: failed (over the upload limit of 1 MB; what came of it is removed)";
  EXPECT_EQ(sysopRowWith("big.bin: failed"), reason);
  EXPECT_EQ(files::namesIn(filesDir_ / "uploads"), std::vector<std::string>{"small.bin"});
  EXPECT_EQ(files::readFile(filesDir_ / "uploads" / "small.bin"), files::noise(300'000, 1));
  host_->sysopTypes(" ");
  EXPECT_TRUE(client.shows("[33 done]"));
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("transfer: big.bin failed, "), std::string::npos) << log;
  EXPECT_NE(log.find("(over the upload limit of 1 MB; what came of it is removed)"), std::string::npos) << log;
  EXPECT_NE(log.find("transfer: " + summary), std::string::npos) << log;
}

class TransferWithoutBinary : public TransferSession, public ::testing::WithParamInterface<bool> {};

// A caller that refuses BINARY gets an escaped transfer, over telnet's NVT
// both ways: its telnet sends a bare CR as CR NUL and drops the NUL after a
// CR it receives, so the host must do the same.
TEST_P(TransferWithoutBinary, PassesTheFileWithTelnetsCarriageReturns) {
  const bool sending = GetParam();
  const std::string bytes = files::everyByteValue() + files::noise(100'000, 4);
  files::writeFile((sending ? filesDir_ : callerDir_) / "every.bin", bytes);
  TelnetTestClient& client =
      connect(sending ? std::vector<std::string>{} : std::vector<std::string>{"UPLOADS"}, {}, false);
  host_->sysopTypes(sending ? "D" : "U");
  if (sending) {
    ASSERT_TRUE(host_->localShows("Send:"));
    host_->sysopTypes("every.bin\r");
  }
  files::CallerOptions options;
  options.nvt = true;
  const auto caller = sending ? callerRuns({"rz", "-b"}, kSenderStarts, options)
                              : callerRuns({"sz", "-b", "every.bin"}, kReceiverStarts, options);
  ASSERT_EQ(caller->finish(), 0) << caller->messages();
  ASSERT_TRUE(host_->localShows(sending ? "1 file sent." : "1 file received."));
  EXPECT_EQ(files::readFile(sending ? callerDir_ / "every.bin" : filesDir_ / "uploads" / "every.bin"), bytes);
  EXPECT_EQ(files::bareCarriageReturns(caller->hostWire()), 0u) << "a CR the caller's telnet may not take as one";
  host_->sysopTypes(" ");
  EXPECT_TRUE(client.shows(sending ? "[32 done]" : "[33 done]"));
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("the caller refused BINARY; control characters went escaped"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Directions, TransferWithoutBinary, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& sending) {
                           return std::string(sending.param ? "Download" : "Upload");
                         });

TEST_F(TransferSession, AHangUpDuringATransferEndsTheSession) {
  files::writeFile(filesDir_ / "big.bin", files::noise(2'000'000, 5));
  TelnetTestClient& client = connect();
  host_->sysopTypes("D");
  ASSERT_TRUE(host_->localShows("Send:"));
  host_->sysopTypes("big.bin\r");
  files::CallerOptions options;
  options.hangUpAfter = 100'000;
  const auto caller = callerRuns({"rz", "-b"}, kSenderStarts, options);
  caller->finish();
  client.hangUp();
  EXPECT_EQ(host_->wait(), kExitCallerHungUp);
  EXPECT_EQ(homeLines("XFER.LOG"), (std::vector<std::string>{"32 done", "end"}));
  EXPECT_NE(homeFile("BBSHOST.LOG").find("The caller hung up."), std::string::npos);
}

struct StopCase {
  const char* name;
  std::function<void(HostProcess&)> stop;
  int status;
  const char* said;  // the transfer's last word in BBSHOST.LOG
};

class TransferStopped : public TransferSession, public ::testing::WithParamInterface<StopCase> {};

// The session ends mid-transfer for a reason not the sysop's: the transfer
// stops, and neither the screen nor the log lays it at the sysop's door.
TEST_P(TransferStopped, IsNoCancelOfTheSysops) {
  files::writeFile(filesDir_ / "big.bin", files::noise(20'000'000, 7));
  connect();
  host_->sysopTypes("D");
  ASSERT_TRUE(host_->localShows("Send:"));
  host_->sysopTypes("big.bin\r");
  const auto caller = callerRuns({"rz", "-b"}, kSenderStarts);
  ASSERT_TRUE(host_->localShows("Sending big.bin"));
  GetParam().stop(*host_);
  EXPECT_EQ(host_->wait(), GetParam().status);
  caller->finish();
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find(std::string("transfer: 0 files sent, 1 failed. ") + GetParam().said), std::string::npos) << log;
  EXPECT_EQ(log.find("Cancelled by the sysop"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferStopped,
                         ::testing::Values(StopCase{"BySigterm", [](HostProcess& host) { host.signal(SIGTERM); },
                                                    kExitSignalled, "Stopped: the host was told to stop."},
                                           StopCase{"ByTheSysopsTerminalClosing",
                                                    [](HostProcess& host) { host.closeTerminal(); }, kExitSysopLeft,
                                                    "Stopped: the sysop's terminal closed."}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lorvex::bbshost::testing
