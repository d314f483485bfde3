// A caller sending far more than the door takes (a paste, a flood) while the
// door pauses: what is held for it stays bounded, the sysop's keys go first,
// and the session still notices the caller going or staying. On a virtual
// clock, so a pause passes without sleeping.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "bbshost/session/session.h"
#include "tests/bbshost/session_harness.h"
#include "tests/bbshost/flood_endpoint.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/virtual_clock.h"

namespace lorvex::bbshost {
namespace {

using namespace std::chrono_literals;
using testing::FloodEndpoint;

constexpr std::size_t kRun = std::size_t{1} << 20;  // a megabyte of typing
// The caller's keys held at most, and the one read that may come on top.
constexpr std::size_t kMostHeld = InputPump::kCallerKeysHeld + FloodEndpoint::kChunk;

class SessionFlood : public ::testing::Test {
 protected:
  SessionFlood() {
  }

  void run(const std::function<void(Host&)>& body) {
    SessionPorts ports{sysop_, &caller_, nullptr, {}, {}};
    ports.clock = &clock_;
    session_.emplace(setup_, ports);
    testing::runInSession(*session_, body);
  }

  testing::ScratchHome home_;
  SessionSetup setup_ = testing::setupIn(home_.path());
  testing::RecordingEndpoint sysop_;
  FloodEndpoint caller_{kRun};
  testing::VirtualClock clock_;
  std::optional<Session> session_;
};

// The door pauses (MaftFade's frames, Eliza typing) while the caller floods
// and the sysop presses ESC: ESC comes first, then the caller's keys in the
// order they were sent, and no more of the caller was read meanwhile than
// the host holds.
TEST_F(SessionFlood, TheSysopsEscapeGoesAheadOfTheFloodAndTheCallersKeysKeepTheirOrder) {
  sysop_.type("\x1b");
  std::size_t readDuringPause = 0;
  run([&](Host& host) {
    host.HostDelay(1000);
    readDuringPause = caller_.taken();
    EXPECT_EQ(host.HostGetKey(), 27);
    EXPECT_FALSE(host.HostKeyWasRemote());
    for (std::size_t i = 0; i < 3 * kMostHeld; ++i) {
      const int key = host.HostGetKey();
      if (key != FloodEndpoint::letter(i) || !host.HostKeyWasRemote()) {
        ADD_FAILURE() << "the caller's key " << i << " came as " << key;
        break;
      }
    }
  });
  EXPECT_GT(readDuringPause, 0u);
  EXPECT_LE(readDuringPause, kMostHeld);
}

// The pause PEX drops what was typed while its screen showed, polling until
// no key comes: that ends under a flood, and the next poll goes on with the
// key after the dropped ones.
TEST_F(SessionFlood, DroppingKeysUntilAPollFindsNoneEndsUnderAFlood) {
  run([&](Host& host) {
    std::size_t dropped = 0;
    while (host.HostPollKey() != 0 && dropped <= kRun) ++dropped;
    EXPECT_GT(dropped, 0u);
    EXPECT_LE(dropped, kMostHeld);
    EXPECT_EQ(host.HostPollKey(), FloodEndpoint::letter(dropped));
  });
}

// Held back, the caller is still watched: a hang-up ends the session at
// once, not after the door has worked through what the caller sent before.
TEST_F(SessionFlood, ACallerWhoHangsUpWhileHeldBackIsNoticedAtOnce) {
  caller_.hangUp();
  run([&](Host& host) {
    host.HostDelay(1000);
    EXPECT_EQ(session_->ending(), Ending::callerHungUp);
    EXPECT_EQ(host.HostGetKey(), 27);
  });
  EXPECT_LE(caller_.taken(), kMostHeld);
}

// A caller whose keys wait for a busy door has not gone quiet.
TEST_F(SessionFlood, ACallerWhoseKeysWaitForTheDoorIsNotIdle) {
  setup_.idleLimit = 10min;
  run([&](Host& host) {
    host.HostDelay(15 * 60 * 1000);
    EXPECT_EQ(session_->ending(), Ending::none);
    EXPECT_EQ(host.HostGetKey(), 'a');
  });
  EXPECT_EQ(clock_.elapsed(), 15min);
  EXPECT_EQ(session_->remote()->screen().rowText(25).find("still there"), std::string::npos);
}

}  // namespace
}  // namespace lorvex::bbshost
