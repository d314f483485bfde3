// bbshost waiting for its one caller on a port that strangers reach: port
// scanners, web and TLS clients, SSH, line noise.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"
#include "tests/bbshost/telnet_test_client.h"

namespace lorvex::bbshost::testing {
namespace {

using namespace std::string_literals;

// A connection that is no telnet caller, closed when it goes.
class Stranger {
 public:
  explicit Stranger(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~Stranger() { ::close(socket_); }
  Stranger(const Stranger&) = delete;
  Stranger& operator=(const Stranger&) = delete;

  void sends(std::string_view bytes) const {
    EXPECT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Waits for the host's first bytes (its telnet options): the host has
  // taken the connection and negotiates.
  void readsTheHostsFirstBytes() const {
    pollfd descriptor{socket_, POLLIN, 0};
    ASSERT_EQ(::poll(&descriptor, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())), 1);
    char first[64];
    EXPECT_GT(::recv(socket_, first, sizeof first, MSG_DONTWAIT), 0);
  }

 private:
  int socket_;
};

// A stranger sends its bytes, reads what the host sends first (when it sent
// anything itself), and closes. Nothing sent: it closes at once, as a port
// scanner does.
void strangerCalls(int port, std::string_view bytes) {
  const Stranger stranger(port);
  if (bytes.empty()) return;
  stranger.sends(bytes);
  stranger.readsTheHostsFirstBytes();
}

std::size_t countOf(const std::string& text, const std::regex& pattern) {
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

class ListenStrangers : public HostFixture {};

// Each stranger leaves before the negotiation is over: the sysop is told on
// the waiting screen and in the log, and the caller who comes next gets the
// chat.
TEST_F(ListenStrangers, OnesWhoLeaveDuringTheNegotiationLeaveTheWaitToTheCaller) {
  const std::string strangers[] = {
      "",                                                                         // a port scanner
      "GET / HTTP/1.1\r\nHost: example.org\r\n\r\n",                              // a web client
      "\x16\x03\x01\x00\x2f\x01\x00\x00\x2b\x03\x03"s + std::string(32, '\x5a'),  // a TLS ClientHello
      "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n",                                       // an SSH client
      "\x1b]0;owned\x07\x1b[2J\x00\x9b\xfe\xff\xfb\x99\x80"s,                     // line noise
  };
  HostProcess& host = start({"--listen", "127.0.0.1:0"});
  const int port = host.port();
  ASSERT_NE(port, 0) << host.localOutput();
  for (const std::string& bytes : strangers) strangerCalls(port, bytes);
  TelnetTestClient caller(port, "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(caller.connected());
  EXPECT_TRUE(caller.shows("READY"));
  EXPECT_TRUE(host.localShows("READY"));
  const std::regex told("127\\.0\\.0\\.1:[0-9]+ hung up during the telnet negotiation; still waiting");
  EXPECT_EQ(countOf(host.localOutput(), told), std::size(strangers)) << host.localOutput();
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_EQ(countOf(log, told), std::size(strangers)) << log;
  EXPECT_EQ(countOf(log, std::regex("caller connected from 127\\.0\\.0\\.1:[0-9]+\n")), std::size(strangers) + 1)
      << log;
  EXPECT_EQ(countOf(log, std::regex("sending the caller")), 1u) << log;
}

// The sysop gives up (Ctrl-C) while a connection that answers nothing is
// negotiated: bbshost ends as it does at any time of the wait, and no door
// starts for that connection.
TEST_F(ListenStrangers, CtrlCDuringTheNegotiationStartsNoDoor) {
  HostProcess& host = start({"--listen", "127.0.0.1:0"});
  const int port = host.port();
  ASSERT_NE(port, 0) << host.localOutput();
  const Stranger silent(port);
  silent.readsTheHostsFirstBytes();
  host.signal(SIGINT);
  EXPECT_EQ(host.wait(), kExitSignalled);
  EXPECT_EQ(homeLines("ECHO.LOG"), std::vector<std::string>{});
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("gave up waiting for a caller"), std::string::npos) << log;
  EXPECT_EQ(log.find("PEX echo returned"), std::string::npos) << log;
}

}  // namespace
}  // namespace lorvex::bbshost::testing
