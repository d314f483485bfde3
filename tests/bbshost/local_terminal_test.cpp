// The sysop's terminal under bbshost, through a pseudo-terminal: raw while
// the PEX runs, as it was on every way out.
#include <gtest/gtest.h>
#include <signal.h>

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

TEST_F(LocalTerminal, IsRestoredAfterSigtermAndThePexShutsDown) {
  HostProcess& host = startLocal();
  host.signal(SIGTERM);
  EXPECT_EQ(host.wait(), kExitSignalled);
  expectRestored();
  EXPECT_EQ(homeLines("ECHO.LOG").back(), "end");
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
