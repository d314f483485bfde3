// bbshost started as BBSes, supervisors and scripts start it, not as a login
// shell would: standard descriptors closed, signals blocked, descriptors of
// the starter's left open, a terminal that is not the session's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bbshost/app/exit_status.h"
#include "bbshost/local/file_descriptor.h"
#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

class InheritedStart : public HostFixture {
 protected:
  // The echo PEX's Ctrl-S runs the shell.
  bool enterShell(HostProcess& host) const {
    if (!host.localShows("READY")) return false;
    host.sysopTypes("\x13");
    return host.localShows("Type exit to return to the chat.");
  }
};

// Closed, standard input would be the first descriptor the host opens (its
// signal watch), read as the sysop's keys: the host would never end, not
// even on SIGTERM. It is a terminal with nothing to read, as /dev/null is.
TEST_F(InheritedStart, AClosedStandardInputIsATerminalThatClosed) {
  inherited_.closedDescriptors = {STDIN_FILENO};
  start({"--local"});
  EXPECT_EQ(host_->wait(), kExitSysopLeft);
  EXPECT_NE(homeFile("BBSHOST.LOG").find("sysop's terminal closed"), std::string::npos) << homeFile("BBSHOST.LOG");
}

// A BBS that holds SIGHUP and SIGTERM, and leaves a file of its own open:
// the sysop's shell starts with neither, so its jobs end when it is hung up.
// (bash hands its jobs the mask it was given; dash clears it.)
TEST_F(InheritedStart, TheShellGetsNoBlockedSignalAndNoDescriptorOfTheStarters) {
  inherited_.blockedSignals = {SIGHUP, SIGTERM, SIGCHLD};
  inherited_.environment = {{"SHELL", "/bin/bash"}, {"HOME", home_.string()}};
  std::ofstream(home_ / "BBS-OWN-FILE") << "the BBS's\n";
  const FileDescriptor bbsOwn(::open((home_ / "BBS-OWN-FILE").c_str(), O_RDONLY));  // no close-on-exec
  ASSERT_TRUE(bbsOwn.valid());
  HostProcess& host = start({"--local"});
  ASSERT_TRUE(enterShell(host));
  host.sysopTypes("awk '/SigBlk/ { print \"blocked\", $2 }' /proc/self/status\n");  // the mask of the shell's jobs
  host.sysopTypes("echo open-$(ls -l /proc/$$/fd | grep -c BBS-OWN)\n");
  EXPECT_TRUE(host.localShows("blocked 0000000000000000"));
  EXPECT_TRUE(host.localShows("open-0"));
  host.sysopTypes("exit\n");
  EXPECT_TRUE(host.localShows("[shell done]"));
}

// Under setsid, or a supervisor that hands the host a terminal its session
// does not control: the shell still starts, without job control.
TEST_F(InheritedStart, TheShellRunsOnATerminalThatIsNotTheSessions) {
  inherited_.controllingTerminal = false;
  HostProcess& host = start({"--local"});
  ASSERT_TRUE(enterShell(host));
  host.sysopTypes("echo SHELL_$((6*7))\n");
  EXPECT_TRUE(host.localShows("SHELL_42"));
  host.sysopTypes("exit\n");
  EXPECT_TRUE(host.localShows("[shell done]"));
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
}

// A shell that cannot be started ($SHELL not installed, the user's process
// limit reached): the sysop reads why on the chat screen, not in a flash
// that the chat paints over.
TEST_F(InheritedStart, AShellThatCannotStartIsSaidOnTheChatScreen) {
  inherited_.environment = {{"SHELL", "/no/zsh"}};
  HostProcess& host = start({"--local"});
  ASSERT_TRUE(host.localShows("READY"));
  host.sysopTypes("\x13");
  EXPECT_TRUE(host.waitFor([](const VtermScreen& screen) {
    return screen.findRow("READY") != 0 &&
           screen.findRow("The shell could not be started: /no/zsh: No such file or directory") != 0;
  }));
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
  EXPECT_NE(homeFile("BBSHOST.LOG").find("sysop shell could not be started: /no/zsh: No such file or directory"),
            std::string::npos)
      << homeFile("BBSHOST.LOG");
}

}  // namespace
}  // namespace lorvex::bbshost::testing
