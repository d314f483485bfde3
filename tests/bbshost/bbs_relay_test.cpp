// bbshost as a socket door behind a BBS that speaks telnet to the caller
// itself: Synchronet's pass-through socket, and a relay that rewrites the
// door's output as ENiGMA½ does for a UTF-8 caller. The caller is a telnet
// client, with Debian's lrzsz behind it for the transfers.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ansi/cp437.h"
#include "bbshost/app/exit_status.h"
#include "tests/bbshost/bbs_relay.h"
#include "tests/bbshost/chat_differences.h"
#include "tests/bbshost/host_fixture.h"
#include "tests/bbshost/telnet_test_client.h"
#include "tests/bbshost/xterm_screen.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::bbshost::testing {
namespace {

namespace files = lorvex::testing;
using namespace ansi::literals;

constexpr std::string_view kSynchronet = "Synchronet BBS for Linux  Version 3.22a";
// ZMODEM's hex headers: the sender's ZRQINIT and the receiver's ZRINIT.
constexpr std::string_view kSenderStarts = "**\x18" "B00";
constexpr std::string_view kReceiverStarts = "**\x18" "B01";

class RelayedDoor : public HostFixture {
 protected:
  RelayedDoor() {
    filesDir_ = home_ / "files";
    callerDir_ = home_ / "caller";
    std::filesystem::create_directories(filesDir_ / "uploads");
    std::filesystem::create_directories(callerDir_);
  }

  // The door started by the BBS on its socket, and the caller connected to the BBS.
  TelnetTestClient& open(BbsOutput output, std::string_view software, const std::vector<std::string>& options = {},
                         const std::string& pex = "echo", const std::vector<std::string>& arguments = {},
                         std::string_view ready = "READY") {
    relay_ = std::make_unique<BbsRelay>(output);
    doorSocket_ = relay_->doorSocket();
    std::ofstream(home_ / "DOOR32.SYS") << "2\r\n" << doorSocket_ << "\r\n115200\r\n" << software
                                        << "\r\n12\r\nJane Caller\r\njane\r\n30\r\n45\r\n1\r\n3\r\n";
    std::vector<std::string> all = {"--dropfile", home_.string(), "--logs", home_.string(), "--files",
                                    filesDir_.string()};
    all.insert(all.end(), options.begin(), options.end());
    start(all, pex, arguments);
    relay_->handedOver();
    const ansi::Charset charset = output == BbsOutput::asIs ? ansi::Charset::cp437 : ansi::Charset::utf8;
    client_ = std::make_unique<TelnetTestClient>(relay_->port(), "ANSI", charset);
    EXPECT_TRUE(client_->shows(ready));
    return *client_;
  }

  // The caller's program behind telnet, from the moment the host's side of ZMODEM has spoken.
  std::unique_ptr<files::TestCaller> callerRuns(std::vector<std::string> command, std::string_view hostStarts) {
    EXPECT_TRUE(client_->waitFor([&](const VtermScreen&) { return client_->wire().find(hostStarts) != std::string::npos; }));
    files::CallerOptions options;
    options.telnet = true;
    return std::make_unique<files::TestCaller>(std::move(command), callerDir_, FileDescriptor(::dup(client_->socket())),
                                               options);
  }

  // The sysop attaches to the door's console.
  HostProcess& attachSysop(std::string_view ready = "READY") {
    sysop_ = std::make_unique<HostProcess>(std::vector<std::string>{"attach", home_.string()});
    EXPECT_TRUE(sysop_->localShows(ready));
    return *sysop_;
  }

  std::filesystem::path filesDir_;
  std::filesystem::path callerDir_;
  std::unique_ptr<BbsRelay> relay_;
  int doorSocket_ = -1;
  std::unique_ptr<TelnetTestClient> client_;
  std::unique_ptr<HostProcess> sysop_;
};

// Synchronet does the telnet: the door's socket carries plain bytes, so a
// 0xFF typed is a key and nothing of telnet comes from the door.
TEST_F(RelayedDoor, UnderSynchronetTheSocketIsPlainBytes) {
  TelnetTestClient& caller = open(BbsOutput::asIs, kSynchronet);
  caller.type("a\xff\xff");  // 0xFF doubled, as telnet sends it to the BBS
  ASSERT_TRUE(caller.shows("RaR"));
  caller.type("b");
  ASSERT_TRUE(caller.shows("Rb"));
  caller.type("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "key R 97", "key R 255", "key R 98", "end"}));
  EXPECT_EQ(caller.commands(), "");
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("caller on the BBS's socket " + std::to_string(doorSocket_) + ", plain bytes"), std::string::npos)
      << log;
  EXPECT_NE(log.find("sending the caller code page 437: a door's own set, which the BBS passes on or translates "
                     "(--caller-charset utf8 to change)"),
            std::string::npos)
      << log;
}

// ENiGMA½ shows a CP437 door to a UTF-8 caller in UTF-8 and passes the
// caller's UTF-8 keys through: both people see what the caller typed.
TEST_F(RelayedDoor, AUtf8CallerBehindEnigmaIsReadAsTyped) {
  TelnetTestClient& caller = open(BbsOutput::cp437ToUtf8, "ENiGMA\xAB v0.5.0", {"--socket-protocol", "raw"});
  HostProcess& sysop = attachSysop();
  caller.type("\xc3\xa9\xc2\xbd\xe2\x96\x91");
  // The screens' rows are code page 437.
  EXPECT_TRUE(caller.shows("RéR½R░"_cp437));
  EXPECT_TRUE(sysop.localShows("RéR½R░"_cp437));
  caller.type("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "key R 130", "key R 171", "key R 176", "end"}));
}

// Every byte value and runs of 0xFF, both ways, through Synchronet's socket.
TEST_F(RelayedDoor, UnderSynchronetTransfersAreByteIdenticalBothWays) {
  files::writeFile(filesDir_ / "every.bin", files::everyByteValue());
  files::writeFile(filesDir_ / "iac.bin", std::string(70'000, '\xFF'));
  files::writeFile(callerDir_ / "up.bin", files::noise(200'000, 7) + std::string(5'000, '\xFF'));
  open(BbsOutput::asIs, kSynchronet, {}, "xfer", {"UPLOADS"});
  HostProcess& sysop = attachSysop();
  sysop.sysopTypes("D");
  ASSERT_TRUE(sysop.localShows("Send:"));
  sysop.sysopTypes("*.bin\r");
  const auto receiver = callerRuns({"rz", "-b"}, kSenderStarts);
  ASSERT_EQ(receiver->finish(), 0) << receiver->messages();
  ASSERT_TRUE(sysop.localShows("2 files sent."));
  EXPECT_EQ(files::readFile(callerDir_ / "every.bin"), files::everyByteValue());
  EXPECT_EQ(files::readFile(callerDir_ / "iac.bin"), std::string(70'000, '\xFF'));
  sysop.sysopTypes(" ");
  ASSERT_TRUE(client_->shows("[32 done]"));
  sysop.sysopTypes("U");
  const auto sender = callerRuns({"sz", "-b", "up.bin"}, kReceiverStarts);
  ASSERT_EQ(sender->finish(), 0) << sender->messages();
  ASSERT_TRUE(sysop.localShows("1 file received."));
  EXPECT_EQ(files::readFile(filesDir_ / "uploads" / "up.bin"), files::noise(200'000, 7) + std::string(5'000, '\xFF'));
  sysop.sysopTypes(" \x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  EXPECT_EQ(homeFile("BBSHOST.LOG").find("refused BINARY"), std::string::npos);
}

// ENiGMA½ re-encodes the door's output for a UTF-8 caller: ZMODEM cannot
// pass. The caller's repeated headers show it long before any time-out (the
// one set here is far off), and the sysop reads why and what would work.
TEST_F(RelayedDoor, ABbsThatAltersTheBytesIsNamedAsTheReason) {
  constexpr std::string_view kReason = "The BBS alters the bytes: use its file section, or a byte-clean socket door.";
  files::writeFile(filesDir_ / "every.bin", files::everyByteValue());
  TelnetTestClient& caller = open(BbsOutput::cp437ToUtf8, "ENiGMA\xAB v0.5.0",
                                  {"--socket-protocol", "raw", "--transfer-timeout", "3600"}, "xfer");
  HostProcess& sysop = attachSysop();
  sysop.sysopTypes("D");
  ASSERT_TRUE(sysop.localShows("Send:"));
  sysop.sysopTypes("every.bin\r");
  const auto receiver = callerRuns({"rz", "-b"}, kSenderStarts);
  EXPECT_NE(receiver->finish(), 0);
  ASSERT_TRUE(sysop.localShows(kReason));
  EXPECT_TRUE(std::filesystem::is_empty(callerDir_));
  sysop.sysopTypes(" ");
  ASSERT_TRUE(caller.shows("[32 done]"));
  caller.type("z");
  EXPECT_TRUE(sysop.localShows("[32 done]Rz"));
  sysop.sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("transfer: " + std::string(kReason)), std::string::npos) << log;
  EXPECT_EQ(log.find("went silent"), std::string::npos) << log;
}

// The caller's bytes reach the door unchanged there, and the caller's sz
// reads our headers past their altered line ends: uploads pass, and the
// watch does not take that for an altering path.
TEST_F(RelayedDoor, AnUploadPassesABbsThatAltersOnlyTheDoorsOutput) {
  files::writeFile(callerDir_ / "up.bin", files::everyByteValue());
  open(BbsOutput::cp437ToUtf8, "ENiGMA\xAB v0.5.0", {"--socket-protocol", "raw"}, "xfer", {"UPLOADS"});
  HostProcess& sysop = attachSysop();
  sysop.sysopTypes("U");
  const auto sender = callerRuns({"sz", "-b", "up.bin"}, kReceiverStarts);
  ASSERT_EQ(sender->finish(), 0) << sender->messages();
  ASSERT_TRUE(sysop.localShows("1 file received."));
  EXPECT_EQ(files::readFile(filesDir_ / "uploads" / "up.bin"), files::everyByteValue());
  sysop.sysopTypes(" \x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
}

// The real door behind a relay that turns every LF into CR LF and
// re-encodes its output as UTF-8: after Enters and a line that wraps, the
// caller's terminal shows the chat as the sysop's does, and a web client's
// (xterm.js) does so in the same colours too; and when the caller's terminal
// has lost its screen, the caller's Ctrl-R puts it right.
TEST_F(RelayedDoor, TheChatSurvivesARelayThatRewritesTheBytes) {
  copyDemoHome();
  TelnetTestClient& caller = open(BbsOutput::cp437ToUtf8, "ENiGMA\xAB v0.5.0", {"--socket-protocol", "raw"}, "lorvex",
                                  {}, "Sysop");
  HostProcess& sysop = attachSysop("Sysop");
  caller.type("hello there\rsecond line\r");
  sysop.sysopTypes("hi jane\r");
  caller.type("a line long enough to wrap past the right edge of the window it is typed in\r");
  const auto sameChat = [&] {
    for (int row = 1; row <= kChatRows; ++row) {
      if (caller.screen().rowText(row) != sysop.localScreen().rowText(row)) return false;
    }
    return true;
  };
  const auto settled = [&] {
    return caller.waitFor([&](const VtermScreen& screen) {
      return screen.findRow("typed in") != 0 && screen.findRow("hi jane") != 0;
    }) && sysop.waitForLocal([&](const VtermScreen& screen, const std::string&) {
      return screen.findRow("typed in") != 0 && sameChat();
    });
  };
  ASSERT_TRUE(settled());
  EXPECT_NE(caller.screen().findRow("second line"), 0);
  EXPECT_EQ(chatDifferences(XtermScreen(caller.wire()), sysop.localScreen()), "");
  const std::string beforeLoss = caller.wire();
  caller.loseScreen();
  ASSERT_FALSE(sameChat());
  caller.type("\x12");
  EXPECT_TRUE(caller.waitFor([&](const VtermScreen&) { return sameChat(); }));
  const std::string lost = beforeLoss + std::string(TelnetTestClient::kLineNoise);
  EXPECT_NE(chatDifferences(XtermScreen(lost), sysop.localScreen()), "");
  EXPECT_EQ(chatDifferences(XtermScreen(lost + caller.wire().substr(beforeLoss.size())), sysop.localScreen()), "");
  sysop.sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
}

}  // namespace
}  // namespace lorvex::bbshost::testing
