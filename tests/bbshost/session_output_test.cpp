// What the session writes to the terminals, and when: a clear repaints a
// terminal that lost its screen, in one write; keys that arrive together are
// echoed in one write per side; a pause still sends its frame first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbshost/session/session.h"
#include "tests/bbshost/session_harness.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/virtual_clock.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost {
namespace {

class SessionOutput : public ::testing::Test {
 protected:
  SessionOutput() {
    setup_.localCharset = ansi::Charset::utf8;
    setup_.remoteCharset = ansi::Charset::cp437;
    SessionPorts ports{sysop_, &caller_, nullptr, {}, {}};
    ports.clock = &clock_;
    session_.emplace(setup_, ports);
  }

  void run(const std::function<void(Host&)>& body) {
    testing::runInSession(*session_, body);
  }
  void forgetWrites() {
    sysop_.writes.clear();
    caller_.writes.clear();
  }

  testing::ScratchHome home_;
  SessionSetup setup_ = testing::setupIn(home_.path());
  testing::RecordingEndpoint sysop_;
  testing::RecordingEndpoint caller_;
  testing::VirtualClock clock_;
  std::optional<Session> session_;
};

// A screen as a door draws it: cleared, then colours and text all over.
void drawChatScreen(Host& host) {
  host.HostPrint("\f");
  host.HostSetColor(0x1F);
  host.HostPrint(" Lorvex chat with the sysop ");
  host.HostSetColor(0x0E);
  host.HostGotoXY(3, 5);
  host.HostPrint("\xc9\xcd\xcd\xcd\xbb Hello there");
  host.HostSetColor(0x4F);
  host.HostGotoXY(1, 12);
  host.HostPrintText(std::string(80, '='));
  host.HostSetColor(0x0A);
  host.HostGotoXY(10, 20);
  host.HostPrint("typing here");
}

struct LostScreen {
  const char* name;
  const char* bytes;  // what the terminal went through behind the host's back
};

class LostScreenRepaint : public SessionOutput, public ::testing::WithParamInterface<LostScreen> {};

// The door's "\f" and its redraw of the very same screen reach a terminal
// that lost what it showed, whole, in one write per side.
TEST_P(LostScreenRepaint, TheDoorsClearAndRedrawPaintItAgainInOneWrite) {
  testing::VtermScreen sysopTerminal(setup_.localCharset);
  testing::VtermScreen callerTerminal(setup_.remoteCharset);
  run([&](Host& host) {
    drawChatScreen(host);
    host.HostPollKey();
    sysopTerminal.feed(sysop_.everything());
    callerTerminal.feed(caller_.everything());
    ASSERT_EQ(testing::describeDifferences(callerTerminal, session_->remote()->screen(), setup_.remoteCharset), "");
    sysopTerminal.feed(GetParam().bytes);
    callerTerminal.feed(GetParam().bytes);
    ASSERT_NE(testing::describeDifferences(callerTerminal, session_->remote()->screen(), setup_.remoteCharset), "");
    forgetWrites();
    drawChatScreen(host);  // Ctrl-R: the same screen again
    host.HostPollKey();
  });
  ASSERT_EQ(sysop_.writes.size(), 1U);
  ASSERT_EQ(caller_.writes.size(), 1U);
  sysopTerminal.feed(sysop_.writes.front());
  callerTerminal.feed(caller_.writes.front());
  EXPECT_EQ(testing::describeDifferences(sysopTerminal, session_->local().screen(), setup_.localCharset), "");
  EXPECT_EQ(testing::describeDifferences(callerTerminal, session_->remote()->screen(), setup_.remoteCharset), "");
  const ansi::CellGrid& screen = session_->remote()->screen();
  EXPECT_EQ(callerTerminal.cursor(), (Position{screen.cursorColumn(), screen.cursorRow()}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostScreenRepaint,
    ::testing::Values(LostScreen{"LineNoise", "\x1b[31;44m~}#@!\x1b[5;3H noise \x1b[1mon the line\x1b[12;70Hxyz"},
                      LostScreen{"LocalClear", "\x1b[H\x1b[2J"}, LostScreen{"Reset", "\x1b" "c"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A side whose output is off when the door clears keeps what it was sent.
TEST_F(SessionOutput, AClearRepaintsOnlyTheSidesItReaches) {
  run([&](Host& host) {
    drawChatScreen(host);
    host.HostPollKey();
    forgetWrites();
    host.HostLocalOutput(0);
    drawChatScreen(host);
    host.HostPollKey();
  });
  EXPECT_TRUE(sysop_.writes.empty());
  EXPECT_EQ(caller_.writes.size(), 1U);
}

// A paste, or a fast typist on a slow link: 40 keys in one read, each echoed
// by the door, go out as one write per side, and the cells are right.
TEST_F(SessionOutput, KeysThatArriveTogetherAreEchoedInOneWritePerSide) {
  const std::string typed = "the quick brown fox jumps over the lazy";
  ASSERT_EQ(typed.size() + 1, 40U);
  testing::VtermScreen sysopTerminal(setup_.localCharset);
  testing::VtermScreen callerTerminal(setup_.remoteCharset);
  run([&](Host& host) {
    host.HostPrint("\fType here: ");
    host.HostPollKey();
    sysopTerminal.feed(sysop_.everything());
    callerTerminal.feed(caller_.everything());
    forgetWrites();
    caller_.type(typed + "!");
    for (std::size_t i = 0; i < 40; ++i) {
      const int key = host.HostGetKey();
      host.HostPutChar(static_cast<std::uint8_t>(key));
    }
    EXPECT_EQ(host.HostPollKey(), 0);
  });
  EXPECT_EQ(sysop_.writes.size(), 1U);
  EXPECT_EQ(caller_.writes.size(), 1U);
  sysopTerminal.feed(sysop_.everything());
  callerTerminal.feed(caller_.everything());
  EXPECT_EQ(callerTerminal.rowText(1).substr(0, 51), "Type here: " + typed + "!");
  EXPECT_EQ(testing::describeDifferences(sysopTerminal, session_->local().screen(), setup_.localCharset), "");
  EXPECT_EQ(testing::describeDifferences(callerTerminal, session_->remote()->screen(), setup_.remoteCharset), "");
}

// The door's line input takes keys typed together the same way.
TEST_F(SessionOutput, ALineTypedInOneGoIsEchoedInOneWritePerSide) {
  run([&](Host& host) {
    host.HostPrint("\fName: ");
    host.HostPollKey();
    forgetWrites();
    caller_.type("Marjorie Daw\r");
    EXPECT_EQ(host.HostInputLine(30, 0), "Marjorie Daw");
    host.HostPollKey();
  });
  EXPECT_EQ(sysop_.writes.size(), 1U);
  EXPECT_EQ(caller_.writes.size(), 1U);
}

// Timed frames stay timed: each pause sends the frame before it, even with
// keys waiting to be read.
TEST_F(SessionOutput, APauseSendsItsFrameFirstWhileKeysWait) {
  run([&](Host& host) {
    host.HostPrint("\f");
    host.HostPollKey();
    forgetWrites();
    caller_.type("abc");
    for (int frame = 1; frame <= 3; ++frame) {
      host.HostGotoXY(1, 1);
      host.HostPrint("frame %d", frame);
      host.HostDelay(80);
      EXPECT_EQ(caller_.writes.size(), static_cast<std::size_t>(frame));
      EXPECT_EQ(sysop_.writes.size(), static_cast<std::size_t>(frame));
    }
    EXPECT_EQ(host.HostGetKey(), 'a');
  });
}

}  // namespace
}  // namespace lorvex::bbshost
