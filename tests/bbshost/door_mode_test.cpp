// bbshost as a BBS door: the caller on a socket the BBS hands over, or on
// standard input and output; the sysop attaches to the console socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "bbshost/local/file_descriptor.h"
#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

using namespace std::string_literals;

// The caller's end of a socket the BBS handed to the door, read like a
// BBS client would show it.
class SocketCaller {
 public:
  explicit SocketCaller(int fd) : fd_(fd) {}

  bool shows(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (screen_.findRow(text) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd descriptor{fd_, POLLIN, 0};
      if (::poll(&descriptor, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got <= 0) return false;
      wire_.append(buffer, static_cast<std::size_t>(got));
      screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    return true;
  }
  void type(std::string_view bytes) const { static_cast<void>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)); }
  const std::string& wire() const { return wire_; }

 private:
  int fd_;
  VtermScreen screen_{ansi::Charset::cp437};
  std::string wire_;
};

class DoorMode : public HostFixture {
 protected:
  void writeDropFile(int commType, int handle) const {
    std::ofstream(home_ / "DOOR32.SYS") << commType << "\r\n" << handle << "\r\n38400\r\nTest BBS 1.0\r\n12\r\n"
                                        << "Jane Caller\r\njane\r\n30\r\n45\r\n1\r\n3\r\n";
  }
  std::filesystem::path consoleSocket() const {
    return home_ / ("bbshost-" + std::to_string(host_->pid()) + ".sock");
  }
  // The console socket, once the host has made it.
  bool consoleReady() const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(consoleSocket())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
};

TEST_F(DoorMode, TheCallerIsOnTheSocketTheBbsHandedOver) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const FileDescriptor bbs(ends[0]);
  const FileDescriptor callerEnd(ends[1]);
  ::fcntl(callerEnd.get(), F_SETFD, FD_CLOEXEC);
  const int flagsBefore = ::fcntl(bbs.get(), F_GETFL);
  writeDropFile(2, bbs.get());
  start({"--dropfile", home_.string(), "--logs", home_.string()});
  SocketCaller caller(callerEnd.get());
  ASSERT_TRUE(caller.shows("READY"));
  // The BBS negotiated already: the door asks for nothing.
  EXPECT_EQ(caller.wire().find('\xff'), std::string::npos);
  caller.type("k");
  EXPECT_TRUE(caller.shows("Rk"));
  caller.type("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "key R 107", "end"}));
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("drop file: caller Jane Caller (alias jane), level 30, 45 minutes left, node 3"),
            std::string::npos) << log;
  // The BBS gets its caller back, the socket as it was.
  EXPECT_EQ(::fcntl(bbs.get(), F_GETFL), flagsBefore);
  caller.type("back");
  char buffer[8] = {};
  EXPECT_EQ(::recv(bbs.get(), buffer, sizeof buffer, 0), 4);
  EXPECT_EQ(std::string(buffer), "back");
}

TEST_F(DoorMode, AHandleThatIsNoSocketStopsWithTheFileNamed) {
  writeDropFile(2, 99);
  start({"--dropfile", (home_ / "door32.sys").string()});
  EXPECT_EQ(host_->wait(), kExitSetupFailed);
  const std::string& said = host_->localOutput();
  EXPECT_NE(said.find("door32.sys: the caller's socket (comm type 2, handle 99) is not a connected socket"),
            std::string::npos) << said;
  EXPECT_NE(said.find("add --stdio"), std::string::npos) << said;
}

// A node's log folder under one the BBS user may not write: the sysop reads
// which folder and what to do, not that a socket cannot listen.
TEST_F(DoorMode, ALogDirectoryThatCannotBeMadeIsNamedWithTheWayOut) {
  std::ofstream(home_ / "logs") << "a file, not a folder\n";
  const std::filesystem::path logs = home_ / "logs" / "node2";
  start({"--stdio", "--logs", logs.string()});
  EXPECT_EQ(host_->wait(), kExitSetupFailed);
  const std::string& said = host_->localOutput();
  EXPECT_NE(said.find("bbshost: cannot make the log directory " + logs.string() + ": Not a directory. Make it, " +
                      "writable by user "),
            std::string::npos) << said;
  EXPECT_NE(said.find(", the user this door runs as (--logs names it)."), std::string::npos) << said;
  EXPECT_EQ(said.find("cannot listen"), std::string::npos) << said;
}

// The pseudo-terminal is the caller's here, as a BBS runs a stdio door.
TEST_F(DoorMode, StdioCallerHangsUpWhenTheTerminalCloses) {
  writeDropFile(2, -1);
  HostProcess& caller = start({"--dropfile", home_.string(), "--logs", home_.string()});
  ASSERT_TRUE(caller.localShows("READY"));
  EXPECT_TRUE(isRaw(caller.terminalMode()));
  caller.sysopTypes("q");
  EXPECT_TRUE(caller.localShows("Rq"));
  caller.closeTerminal();
  EXPECT_EQ(caller.wait(), kExitCallerHungUp);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "key R 113", "end"}));
  EXPECT_NE(homeFile("BBSHOST.LOG").find("caller hung up"), std::string::npos);
}

struct DoorEndCase {
  const char* name;
  std::function<void(HostProcess&)> end;
  int status;
  const char* logged;  // BBSHOST.LOG's line for the end
};

class StdioDoorEnded : public DoorMode, public ::testing::WithParamInterface<DoorEndCase> {};

// The real door with the caller on standard input and output, ended
// mid-line: by the caller's terminal closing, by SIGHUP (in a door, the BBS
// saying the caller has gone) or by SIGTERM. The chat log keeps every line,
// the unfinished one too.
TEST_P(StdioDoorEnded, MidLineKeepsTheChatLogWhole) {
  copyDemoHome();
  writeDropFile(2, -1);
  HostProcess& caller = start({"--dropfile", home_.string(), "--logs", home_.string()}, "lorvex");
  ASSERT_TRUE(caller.localShows("[Jane Caller]"));
  caller.sysopTypes("hello sysop\r");
  EXPECT_TRUE(caller.localShows("hello sysop"));
  caller.sysopTypes("and goodb");
  EXPECT_TRUE(caller.localShows("and goodb"));
  GetParam().end(caller);
  EXPECT_EQ(caller.wait(), GetParam().status);
  const std::string log = homeFile("LORVEX.LOG");
  EXPECT_NE(log.find("User  : hello sysop\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("User  : and goodb\r\n"), std::string::npos) << log;
  EXPECT_NE(homeFile("BBSHOST.LOG").find(GetParam().logged), std::string::npos) << homeFile("BBSHOST.LOG");
}

INSTANTIATE_TEST_SUITE_P(Cases, StdioDoorEnded,
                         ::testing::Values(DoorEndCase{"TerminalClosed",
                                                       [](HostProcess& caller) { caller.closeTerminal(); },
                                                       kExitCallerHungUp, "caller hung up"},
                                           DoorEndCase{"Sighup", [](HostProcess& caller) { caller.signal(SIGHUP); },
                                                       kExitCallerHungUp, "caller hung up"},
                                           DoorEndCase{"Sigterm", [](HostProcess& caller) { caller.signal(SIGTERM); },
                                                       kExitSignalled, "host told to stop by a signal"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DoorMode, TheSysopAttachesSeesTheScreenTypesAndComesBack) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string()});
  ASSERT_TRUE(caller.localShows("READY"));
  caller.sysopTypes("ab");
  ASSERT_TRUE(caller.localShows("RaRb"));
  ASSERT_TRUE(consoleReady());
  {
    HostProcess sysop({"attach", home_.string()});
    EXPECT_TRUE(sysop.localShows("RaRb"));
    sysop.sysopTypes("s");
    EXPECT_TRUE(caller.localShows("RaRbLs"));
    sysop.sysopTypes("\x1d");
    EXPECT_EQ(sysop.wait(), 0);
  }
  caller.sysopTypes("c");
  HostProcess again({"attach", consoleSocket().string()});
  EXPECT_TRUE(again.localShows("RaRbLsRc"));
  // Alt-J: no shell on a console; the sysop is told, the caller sees nothing.
  again.sysopTypes("\x1bj");
  EXPECT_TRUE(again.localShows("The shell is not available here."));
  EXPECT_EQ(caller.localScreen().findRow("shell"), 0);
  caller.sysopTypes("\x1b");
  EXPECT_EQ(caller.wait(), kExitDone);
  EXPECT_EQ(again.wait(), 0);
  EXPECT_NE(again.localOutput().find("bbshost: the door has ended."), std::string::npos) << again.localOutput();
}

// A door killed (SIGKILL, a BBS that gives up on it) says no goodbye and
// leaves its socket: the sysop reads that the door has ended, and a later
// attach to that socket says so too, not that a connection was refused.
TEST_F(DoorMode, TheSysopOfADoorKilledIsToldItEnded) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string()});
  ASSERT_TRUE(caller.localShows("READY"));
  ASSERT_TRUE(consoleReady());
  const std::filesystem::path socket = consoleSocket();
  HostProcess sysop({"attach", socket.string()});
  ASSERT_TRUE(sysop.localShows("READY"));
  caller.signal(SIGKILL);
  EXPECT_EQ(sysop.wait(), 0);
  EXPECT_NE(sysop.localOutput().find("bbshost: the door has ended."), std::string::npos) << sysop.localOutput();
  ASSERT_TRUE(std::filesystem::exists(socket));
  HostProcess again({"attach", socket.string()});
  EXPECT_EQ(again.wait(), 1);
  EXPECT_NE(again.localOutput().find("bbshost: cannot attach to " + socket.string() +
                                     ": no door listens on it any more: the door that made it has ended"),
            std::string::npos)
      << again.localOutput();
}

// A sysop who attached from a terminal smaller than the door's screen reads
// why part of it did not show, once the screen is gone.
TEST_F(DoorMode, ASysopOnATerminalTooSmallIsToldOnLeaving) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string()});
  ASSERT_TRUE(caller.localShows("READY"));
  ASSERT_TRUE(consoleReady());
  HostProcess sysop({"attach", consoleSocket().string()}, {}, SysopTerminal{.columns = 60, .rows = 20});
  ASSERT_TRUE(sysop.localShows("READY"));
  sysop.sysopTypes("\x1d");
  EXPECT_EQ(sysop.wait(), 0);
  const std::string& said = sysop.localOutput();
  const std::size_t told =
      said.find("bbshost: this terminal was 60x20 when it attached; the door draws 80x25, so part of it did not show.");
  ASSERT_NE(told, std::string::npos) << said;
  EXPECT_GT(said.find("bbshost: detached; the door goes on."), told) << said;
}

struct KeysCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> keys;  // ECHO.LOG's lines for "é½░" typed in UTF-8
};

class CallerKeys : public DoorMode, public ::testing::WithParamInterface<KeysCase> {};

// A BBS that translates a CP437 door's output for a UTF-8 caller passes the
// caller's keys through as UTF-8.
TEST_P(CallerKeys, OfAUtf8TerminalReachACp437Door) {
  std::vector<std::string> options = {"--stdio", "--logs", home_.string()};
  options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
  HostProcess& caller = start(options);
  ASSERT_TRUE(caller.localShows("READY"));
  caller.sysopTypes("\xc3\xa9\xc2\xbd\xe2\x96\x91");
  ASSERT_TRUE(caller.waitForLocal([&](const VtermScreen&, const std::string&) {
    return homeLines("ECHO.LOG").size() == GetParam().keys.size() + 1;
  }));
  caller.sysopTypes("\x1b");
  ASSERT_EQ(caller.wait(), kExitDone);
  std::vector<std::string> expected = {"start"};
  expected.insert(expected.end(), GetParam().keys.begin(), GetParam().keys.end());
  expected.emplace_back("end");
  EXPECT_EQ(homeLines("ECHO.LOG"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallerKeys,
    ::testing::Values(KeysCase{"AsTheirCharacters", {}, {"key R 130", "key R 171", "key R 176"}},
                      KeysCase{"AsBytesWhenToldCp437", {"--caller-keys", "cp437"},
                               {"key R 195", "key R 169", "key R 194", "key R 189", "key R 226", "key R 150",
                                "key R 145"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct NameCase {
  const char* name;
  std::string settings;  // the node's settings file
  const char* shown;
};

class BbsName : public DoorMode, public ::testing::WithParamInterface<NameCase> {};

// DOOR32.SYS line 4 names the BBS software, in code page 437 ("ENiGMA½"
// with ½ as 0xAB): the log has it in UTF-8, the door never as the BBS name.
TEST_P(BbsName, IsTheSysopsNotTheDropFilesSoftware) {
  std::ofstream(home_ / "DOOR32.SYS") << "2\r\n-1\r\n115200\r\nENiGMA\xAB v0.5.0\r\n12\r\nRen\x82 Caller\r\nrene\r\n"
                                      << "30\r\n45\r\n1\r\n3\r\n";
  std::ofstream(home_ / "node3.ini") << GetParam().settings << "dropfile = " << home_.string() << "\nlogs = "
                                     << home_.string() << "\npex-dir = " << BBSHOST_TEST_PEX_DIR << "\npex = items\n";
  host_ = std::make_unique<HostProcess>(std::vector<std::string>{"--config", (home_ / "node3.ini").string()});
  ASSERT_TRUE(host_->localShows("READY")) << host_->localOutput();
  EXPECT_NE(host_->localScreen().findRow(std::string("BBS [") + GetParam().shown + "]"), 0);
  host_->sysopTypes("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("drop file: caller René Caller (alias rene)"), std::string::npos) << log;
  EXPECT_NE(log.find(", BBS software ENiGMA½ v0.5.0"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, BbsName,
                         ::testing::Values(NameCase{"ByDefault", "", "Lorvex Demo BBS"},
                                           NameCase{"FromTheSettings", "bbs-name = Nite Owl BBS\n", "Nite Owl BBS"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lorvex::bbshost::testing
