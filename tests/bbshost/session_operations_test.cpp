// The session's waits, menu functions and screen files, in memory: keys typed
// into the sides, cells of both screens out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ansi/pc_keys.h"
#include "bbshost/session/session.h"
#include "tests/bbshost/session_harness.h"
#include "tests/bbshost/recording_endpoint.h"

namespace lorvex::bbshost {
namespace {

// Drives a Session through the Host calls a door makes and checks the values returned, the origin
// of keys and the rows of both screens. Keys are queued on the recording endpoints, mostly before
// run starts, and the body consumes them as it waits. The session belongs to the fixture, so its
// screens can be read after the body returns. MenuMessages reuses the fixture for a table of menu
// calls, and the last test builds a second session over an endpoint whose writes fail.
class SessionOperations : public ::testing::Test {
 protected:
  SessionOperations() {
    // Has to be set before the emplace below, which builds the session from setup_; a test body
    // comes too late for that.
    setup_.pexDir = BBSHOST_TEST_PEX_DIR;
    const auto shell = [this] {
      ++shells_;
      return std::optional<std::string>();
    };
    session_.emplace(setup_, SessionPorts{sysop_, &caller_, nullptr, shell, {}});
  }

  std::string sysopRow(int row) const { return session_->local().screen().rowText(row); }
  std::string callerRow(int row) const { return session_->remote()->screen().rowText(row); }
  // Runs body as a PEX in the session.
  void run(const std::function<void(Host&)>& body) {
    testing::runInSession(*session_, body);
  }

  testing::ScratchHome home_;
  SessionSetup setup_ = testing::setupIn(home_.path());
  testing::RecordingEndpoint sysop_;
  testing::RecordingEndpoint caller_;
  std::optional<Session> session_;
  int shells_ = 0;
};

TEST_F(SessionOperations, KeysComeInOrderWithTheirOrigin) {
  caller_.type("a");
  run([&](Host& host) {
    EXPECT_EQ(host.HostGetKey(), 'a');
    EXPECT_TRUE(host.HostKeyWasRemote());
    // Typed only after the caller's key was read, so the expected order does not depend on which
    // side is looked at first. HostKeyWasRemote speaks of the key returned last.
    sysop_.type("b");
    EXPECT_EQ(host.HostGetKey(), 'b');
    EXPECT_FALSE(host.HostKeyWasRemote());
    EXPECT_EQ(host.HostPollKey(), 0);
  });
}

TEST_F(SessionOperations, InputLineEchoesToBothSidesWithBackspace) {
  caller_.type("hellp\bo world\r");
  // The backspace takes the p away and the o makes it hello; of " world" only " wo" still fits
  // into 8 characters. With 2 as the second argument the line comes out in capitals. The ninth
  // cell checked below is blank because the refused r is not echoed either.
  run([&](Host& host) { EXPECT_EQ(host.HostInputLine(8, 2), "HELLO WO"); });
  EXPECT_EQ(sysopRow(1).substr(0, 9), "HELLO WO ");
  EXPECT_EQ(callerRow(1).substr(0, 9), "HELLO WO ");
}

TEST_F(SessionOperations, SysopExtendedKeysGoToTheHookAndNeverToTheDoor) {
  // Escape [ D is the left arrow and Escape j is Alt-J. They reach the hook as 0x4B00 and 0x2400,
  // with the scan code in the high byte, while the plain x passes the hook by.
  sysop_.type("\x1b[D\x1bjx");
  std::vector<int> hooked;
  run([&](Host& host) {
    host.HostInstallKeyHook(LORVEX_HOOK_SYSOP_KEYS, [&](int key) {
      hooked.push_back(key);
      // Returning 1 claims the key, which keeps Alt-J from running the shell. The left arrow gets
      // 0 and still does not reach the door, whose first key is x.
      return key == ansi::extendedKey(ansi::kScanAltJ) ? 1 : 0;
    });
    EXPECT_EQ(host.HostGetKey(), 'x');
  });
  EXPECT_EQ(hooked, (std::vector<int>{0x4B00, 0x2400}));
  EXPECT_EQ(shells_, 0);  // the hook took Alt-J
}

TEST_F(SessionOperations, AltJWithoutAHookRunsTheShell) {
  sysop_.type("\x1bjx");
  run([&](Host& host) { EXPECT_EQ(host.HostGetKey(), 'x'); });
  EXPECT_EQ(shells_, 1);
}

TEST_F(SessionOperations, TextFilesAreShownAScreenfulAtATime) {
  std::ofstream file(home_.path() / "NEWS.TXT");
  for (int line = 1; line <= 30; ++line) file << "News line " << line << "\r\n";
  // Closed before the session opens it, so that no line is left in the stream's buffer.
  file.close();
  // Answers the prompt in advance: 23 of the 30 lines are shown, and the n stops the listing
  // there.
  caller_.type("n");
  run([&](Host& host) { host.HostMenuFunction(39, "NEWS.TXT"); });
  EXPECT_EQ(callerRow(23).substr(0, 12), "News line 23");
  // Both were asked; the answer took the prompt away.
  EXPECT_NE(caller_.everything().find("More (Y/n)? "), std::string::npos);
  EXPECT_NE(sysop_.everything().find("More (Y/n)? "), std::string::npos);
  EXPECT_EQ(callerRow(24).find("More"), std::string::npos);
  EXPECT_EQ(session_->local().screen().rowText(25).find("News line 24"), std::string::npos);
}

struct MessageCase {
  const char* name;
  int number;
  const char* data;
  // Compared as a prefix, so a message may go on after it, as "No PEX named nosuch in " does.
  const char* shown;
  // The door paints its screen back as soon as a PEX run returns: the host
  // holds the reason a PEX did not run until a key.
  bool waitsForAKey;
};

// SessionOperations is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MenuMessages : public SessionOperations, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MenuMessages, AreOneLineOnBothScreens) {
  // This one key tells the two kinds apart. A message that waits uses it up, and the poll
  // afterwards gives 0; a message that returns at once leaves it for the poll.
  sysop_.type("x");
  int keyAfter = -1;
  run([&](Host& host) {
    host.HostMenuFunction(GetParam().number, GetParam().data);
    keyAfter = host.HostPollKey();
  });
  const std::string shown = GetParam().shown;
  EXPECT_EQ(sysopRow(1).substr(0, shown.size()), shown);
  EXPECT_EQ(callerRow(1).substr(0, shown.size()), shown);
  const std::string prompt = "Press any key to continue";
  if (GetParam().waitsForAKey) {
    EXPECT_EQ(sysopRow(2).substr(0, prompt.size()), prompt);
    EXPECT_EQ(callerRow(2).substr(0, prompt.size()), prompt);
    EXPECT_EQ(keyAfter, 0);
  } else {
    EXPECT_EQ(sysopRow(2).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(keyAfter, 'x');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuMessages,
    ::testing::Values(
        MessageCase{"PexByPath", 60, "/bin/enterpex", "PEX names are bare names, not paths: /bin/enterpex", true},
        MessageCase{"PexNotFound", 60, "nosuch", "No PEX named nosuch in ", true},
        MessageCase{"FileNotFound", 39, "NOSUCH.TXT", "File not found: NOSUCH.TXT", false},
        MessageCase{"Download", 32, "/A /I /T", "Downloads are not available.", false},
        MessageCase{"Upload", 33, "/tmp", "Uploads are not available.", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SessionOperations, RunsAPexByNameWithItsArguments) {
  caller_.type("q\x1b");
  run([&](Host& host) { host.HostMenuFunction(60, "ECHO hello"); });
  std::ifstream log(home_.path() / "ECHO.LOG");
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(first, "start");
  EXPECT_EQ(callerRow(2).substr(0, 2), "Rq");
}

TEST_F(SessionOperations, AScreenFileThatCannotBeReadIsTwo) {
  run([&](Host& host) {
    EXPECT_EQ(host.HostShowScreenFile((home_.path() / "NONE.ANS").string(), ""), 2);
    // A folder exists but cannot be read as a file, and must give the same answer as a missing
    // one.
    EXPECT_EQ(host.HostShowScreenFile(home_.path().string(), ""), 2);
  });
}

TEST_F(SessionOperations, AfterAHangUpEveryWaitAnswersAsTheSysopEndingIt) {
  caller_.type("a");
  run([&](Host& host) {
    EXPECT_EQ(host.HostGetKey(), 'a');
  });
  // The caller's side goes: its next write fails.
  struct Gone : testing::RecordingEndpoint {
    // Refuses each write, which is how the session learns that the caller has gone.
    bool send(std::string_view) override { return false; }
  } gone;
  Session ended(setup_, SessionPorts{sysop_, &gone, nullptr, {}, {}});
  runPex(&ended.api(), 0, nullptr, [&](Host& host, const std::vector<std::string>&) {
    // Gives the session something to send, so a write to the caller has failed by the time
    // HostGetKey answers.
    host.HostPrint("x");
    EXPECT_EQ(host.HostGetKey(), 27);
    EXPECT_FALSE(host.HostKeyWasRemote());
    // The default passed is yes, but a session that has ended answers no.
    EXPECT_FALSE(host.HostAskYesNo(true));
    EXPECT_EQ(host.HostInputLine(10, 0), "");
    // Here 27 is not among the keys accepted, so the answer is taken from the set itself: Y, its
    // first key.
    EXPECT_EQ(host.HostWaitForKeys("YN"), 'Y');
    EXPECT_FALSE(host.HostListLine());
    return 0;
  });
  EXPECT_EQ(ended.ending(), Ending::callerHungUp);
}

}  // namespace
}  // namespace lorvex::bbshost
