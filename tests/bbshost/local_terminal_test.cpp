// The sysop's terminal under bbshost, through a pseudo-terminal: raw while
// the PEX runs, as it was on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

class LocalTerminal : public HostFixture {
 protected:
  void expectRestored() const {
    const termios mode = host_->terminalMode();
    EXPECT_EQ(mode.c_lflag, before_.c_lflag);
    EXPECT_EQ(mode.c_iflag, before_.c_iflag);
    EXPECT_EQ(mode.c_oflag, before_.c_oflag);
    EXPECT_FALSE(host_->terminalNonBlocking());  // the shell that started the host reads it blocking
  }

  HostProcess& startLocal() {
    HostProcess& host = start({"--local"});
    before_ = host.terminalMode();
    EXPECT_TRUE(host.localShows("READY"));
    EXPECT_TRUE(isRaw(host.terminalMode()));
    EXPECT_TRUE(host.terminalNonBlocking());  // so a terminal that stops reading stalls nothing
    return host;
  }

  // The status the host's log says it ended with; -1 when it says none.
  int loggedStatus() const {
    const std::regex ended("bbshost ended with status ([0-9]+)");
    std::smatch match;
    for (const std::string& line : homeLines("BBSHOST.LOG")) {
      if (std::regex_search(line, match, ended)) return std::stoi(match[1].str());
    }
    return -1;
  }

  // In the shell; the shell's process id, as it says it.
  pid_t enterShell(HostProcess& host) const {
    host.sysopTypes("\x13");
    EXPECT_TRUE(host.localShows("Type exit to return to the chat."));
    host.sysopTypes("echo SHELL_PID=$$\n");
    const std::regex said("SHELL_PID=([0-9]+)");
    std::smatch match;
    const bool found = host.waitForLocal([&](const VtermScreen&, const std::string& output) {
      return std::regex_search(output, match, said);
    });
    return found ? static_cast<pid_t>(std::stoi(match[1].str())) : -1;
  }

  termios before_{};
};

TEST_F(LocalTerminal, IsRawDuringThePexAndRestoredAfterANormalEnd) {
  HostProcess& host = startLocal();
  EXPECT_FALSE(isRaw(before_));
  host.sysopTypes("q\x1b");
  EXPECT_TRUE(host.localShows("Lq"));
  EXPECT_EQ(host.wait(), kExitDone);
  expectRestored();
  EXPECT_EQ(homeLines("ECHO.LOG").back(), "end");
}

// BBSHOST.LOG is on a full disk (a link to /dev/full stands for it) the whole
// run: on the way out the host says on its terminal that the log lacks lines.
TEST_F(LocalTerminal, AHostLogThatTookNoLinesIsSaidToAtTheEnd) {
  std::filesystem::create_symlink("/dev/full", home_ / "BBSHOST.LOG");
  HostProcess& host = startLocal();
  host.sysopTypes("q\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
  const std::regex told("bbshost: " + (home_ / "BBSHOST.LOG").string() +
                        ": [0-9]+ lines of this log could not be written: No space left on device\r?\n");
  EXPECT_TRUE(std::regex_search(host.localOutput(), told)) << host.localOutput();
}

// A terminal smaller than the door's screen: the warning before the door
// starts is painted over by the door's first screen, so it is said again
// once the door has ended, as the last line.
TEST_F(LocalTerminal, ATerminalTooSmallIsSaidOfAgainAtTheEnd) {
  sysopTerminal_.columns = 60;
  sysopTerminal_.rows = 20;
  HostProcess& host = startLocal();
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
  const std::string& said = host.localOutput();
  EXPECT_NE(said.find("bbshost: this terminal is 60x20; the door draws 80x25, so part of it will not show.\r\n"),
            std::string::npos)
      << said;
  EXPECT_TRUE(said.ends_with(
      "bbshost: this terminal was 60x20 when the door started; the door draws 80x25, so part of it did not show.\r\n"))
      << said;
}

TEST_F(LocalTerminal, IsRestoredAfterSigtermAndThePexShutsDown) {
  HostProcess& host = startLocal();
  host.signal(SIGTERM);
  EXPECT_EQ(host.wait(), kExitSignalled);
  expectRestored();
  EXPECT_EQ(homeLines("ECHO.LOG").back(), "end");
}

// A BBS often sends SIGHUP and SIGTERM together: the second must not end
// the host after its clean shut-down, or the BBS sees a death by signal.
TEST_F(LocalTerminal, SigtermAndSighupTogetherEndWithTheStatusTheLogGives) {
  HostProcess& host = startLocal();
  host.signal(SIGTERM);
  host.signal(SIGHUP);
  EXPECT_EQ(host.wait(), kExitSignalled);
  EXPECT_EQ(loggedStatus(), kExitSignalled);
  expectRestored();
  EXPECT_EQ(homeLines("ECHO.LOG").back(), "end");
}

TEST_F(LocalTerminal, SigtermDuringTheShellEndsTheShellAndThenTheHost) {
  HostProcess& host = startLocal();
  const pid_t shell = enterShell(host);
  ASSERT_GT(shell, 0);
  host.signal(SIGTERM);
  EXPECT_EQ(host.wait(), kExitSignalled);
  EXPECT_EQ(loggedStatus(), kExitSignalled);
  EXPECT_EQ(::kill(shell, 0), -1) << "the shell is still there";
  expectRestored();
  EXPECT_EQ(homeLines("ECHO.LOG").back(), "end");
}

// The terminal's SIGHUP ends the shell and comes to the host as well.
TEST_F(LocalTerminal, TheTerminalClosingDuringTheShellEndsWithTheStatusTheLogGives) {
  HostProcess& host = startLocal();
  ASSERT_GT(enterShell(host), 0);
  host.closeTerminal();
  const std::optional<int> status = host.wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, loggedStatus());
  EXPECT_TRUE(*status == kExitSignalled || *status == kExitSysopLeft) << *status;
}

TEST_F(LocalTerminal, IsRestoredWhenThePexCrashes) {
  HostProcess& host = startLocal();
  host.sysopTypes("\x0b");
  EXPECT_EQ(host.wait(), 128 + SIGABRT);
  expectRestored();
}

TEST_F(LocalTerminal, TheShellRunsCookedAndTheChatComesBack) {
  HostProcess& host = startLocal();
  host.sysopTypes("\x13");
  EXPECT_TRUE(host.localShows("Type exit to return to the chat."));
  EXPECT_FALSE(isRaw(host.terminalMode()));
  EXPECT_FALSE(host.terminalNonBlocking());  // the shell gets it as the host found it
  host.sysopTypes("echo SHELL_$((6*7))\nexit\n");
  EXPECT_TRUE(host.localShows("[shell done]"));
  EXPECT_TRUE(host.localShows("READY"));  // painted again after the shell
  EXPECT_NE(host.localOutput().find("SHELL_42"), std::string::npos);
  EXPECT_TRUE(isRaw(host.terminalMode()));
  EXPECT_TRUE(host.terminalNonBlocking());
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
  expectRestored();
}

}  // namespace
}  // namespace lorvex::bbshost::testing
