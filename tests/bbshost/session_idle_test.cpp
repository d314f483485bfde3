// A caller who sends nothing: warned on the bottom row, then taken as gone;
// on a virtual clock, so ten minutes pass at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bbshost/session/session.h"
#include "tests/bbshost/session_harness.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/virtual_clock.h"

namespace lorvex::bbshost {
namespace {

using namespace std::chrono_literals;

// Runs door bodies in a Session whose two terminals are recording endpoints, then checks the rows
// shown, the time elapsed, the ending and the host log. A test first scripts its typing, through
// type or an onSend callback that reacts to what the session writes. After that, run builds the
// session and executes the body to its end. The session stays in the fixture, so its screens and
// ending can still be read once the body has returned.
constexpr std::string_view kWarning = "Are you still there? Press a key within a minute, or the chat ends.";

class SessionIdle : public ::testing::Test {
 protected:
  SessionIdle() {
    setup_.idleLimit = 10min;
  }

  void run(const std::function<void(Host&)>& body) {
    SessionPorts ports{sysop_, &caller_, nullptr, {}, {}};
    ports.clock = &clock_;
    session_.emplace(setup_, ports);
    testing::runInSession(*session_, body);
  }
  std::string callerRow(int row) const { return session_->remote()->screen().rowText(row); }
  std::string sysopRow(int row) const { return session_->local().screen().rowText(row); }
  std::string hostLog() const {
    std::ifstream file(home_.path() / kHostLogName);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  testing::ScratchHome home_;
  SessionSetup setup_ = testing::setupIn(home_.path());
  testing::RecordingEndpoint sysop_;
  testing::RecordingEndpoint caller_;
  testing::VirtualClock clock_;
  // Declared last and so destroyed first, while the endpoints and the clock handed to it still
  // exist.
  std::optional<Session> session_;
};

TEST_F(SessionIdle, TheCallerIsWarnedAMinuteBeforeAndTheDoorsRowComesBack) {
  std::string shownToCaller;
  std::string shownToSysop;
  std::chrono::seconds warnedAt{};
  // The caller reads the warning and types.
  caller_.onSend = [&](std::string_view bytes) {
    // Once shownToCaller is filled, later writes neither replace the snapshot nor type a second
    // key.
    if (!shownToCaller.empty() || bytes.find("still there") == std::string_view::npos) return;
    shownToCaller = callerRow(25);
    shownToSysop = sysopRow(25);
    warnedAt = clock_.elapsed();
    caller_.type("a");
  };
  run([&](Host& host) {
    host.HostGotoXY(1, 25);
    host.HostPrint("door's own row");
    host.HostGotoXY(5, 3);
    EXPECT_EQ(host.HostGetKey(), 'a');
    host.HostPrint("!");
  });
  EXPECT_EQ(warnedAt, 9min);
  EXPECT_NE(shownToCaller.find(kWarning), std::string::npos) << shownToCaller;
  // Taken while the warning was up: the sysop's row still had the door's text, so the warning is
  // painted for the caller alone.
  EXPECT_EQ(shownToSysop.substr(0, 14), "door's own row");
  EXPECT_EQ(callerRow(25).substr(0, 14), "door's own row");
  // The door left the cursor at column 5 of row 3, which is index 4 here; the warning on row 25
  // must not move it.
  EXPECT_EQ(callerRow(3).substr(4, 1), "!");
  EXPECT_EQ(session_->ending(), Ending::none);
}

TEST_F(SessionIdle, ACallerSilentForTheLimitIsTakenAsHungUp) {
  caller_.type("x");
  run([&](Host& host) {
    EXPECT_EQ(host.HostGetKey(), 'x');
    EXPECT_EQ(host.HostGetKey(), 27);
  });
  EXPECT_EQ(clock_.elapsed(), 10min);
  EXPECT_EQ(session_->ending(), Ending::callerIdle);
  EXPECT_NE(hostLog().find("caller sent nothing for the idle limit: taken as hung up"), std::string::npos);
}

// The sysop typing does not keep a silent caller in.
TEST_F(SessionIdle, OnlyTheCallersKeysCount) {
  sysop_.onSend = [&](std::string_view) {
    // The dot printed after the pause causes a write at 5min, and that write types the s. If the s
    // restarted the count, the session would end at 15min and not at 10min.
    if (clock_.elapsed() == 5min) sysop_.type("s");
  };
  run([&](Host& host) {
    host.HostDelay(5 * 60 * 1000);
    host.HostPrint(".");
    EXPECT_EQ(host.HostGetKey(), 's');
    EXPECT_EQ(host.HostGetKey(), 27);
  });
  EXPECT_EQ(clock_.elapsed(), 10min);
  EXPECT_EQ(session_->ending(), Ending::callerIdle);
}

}  // namespace
}  // namespace lorvex::bbshost
