// Before a transfer the host waits for the caller to take what is held for
// it. A caller who takes nothing must not make the sysop's ESC or a signal
// wait with it: either stops the wait, and says so. On a virtual clock, so
// the caller's time to catch up passes without sleeping.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "bbshost/local/signal_source.h"
#include "bbshost/session/session.h"
#include "bbshost/transfer/caller_link.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/session_harness.h"
#include "tests/bbshost/virtual_clock.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost {
namespace {

// Two ends of a pipe, closed on the way out.
struct Pipe {
  Pipe() {
    if (::pipe2(ends, O_NONBLOCK) != 0) ends[0] = ends[1] = -1;
  }
  ~Pipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int ends[2];
};

// A caller whose terminal has stopped taking output: once anything is sent,
// the host holds it, and the descriptor it waits on never turns writable.
class StalledCaller final : public Endpoint {
 public:
  StalledCaller() {
    const std::string block(4096, 'x');
    while (::write(full_.ends[1], block.data(), block.size()) > 0) {
    }
  }
  int inputDescriptor() const override { return input_.ends[0]; }
  EndpointInput read() override { return {}; }
  bool send(std::string_view bytes) override {
    holding_ = holding_ || !bytes.empty();
    return true;
  }
  int heldOutputDescriptor() const override { return holding_ ? full_.ends[1] : -1; }
  bool sendHeld() override { return false; }

 private:
  Pipe input_;
  Pipe full_;
  bool holding_ = false;
};

// SIGTERM, once the test raises it.
class TestSignals final : public SignalSource {
 public:
  int descriptor() const override { return pipe_.ends[0]; }
  std::optional<int> take() override {
    char byte = 0;
    if (::read(pipe_.ends[0], &byte, 1) != 1) return std::nullopt;
    return SIGTERM;
  }
  void raise() const { static_cast<void>(::write(pipe_.ends[1], "T", 1)); }

 private:
  Pipe pipe_;
};

// The sysop's screen: the rows of the upload's screen as it read last, one
// a line, and whether the host said to press a key.
class SysopScreen {
 public:
  void feed(std::string_view bytes) {
    screen_.feed(bytes);
    if (screen_.findRow("Receive files from the caller") == 0) return;
    rows_.clear();
    for (int row = 1; row <= ansi::kRows; ++row) rows_ += screen_.rowText(row) + "\n";
    atTheEnd_ = atTheEnd_ || screen_.findRow("Press a key to go back to the door.") > 0;
  }
  bool atTheEnd() const { return atTheEnd_; }
  const std::string& rows() const { return rows_; }

 private:
  testing::VtermScreen screen_{ansi::Charset::utf8};
  bool atTheEnd_ = false;
  std::string rows_;
};

struct StopCase {
  const char* name;
  bool bySignal;      // else the sysop's ESC
  const char* shown;  // on the sysop's screen; null: the host goes back to the door at once, to end
  const char* logged;
  Ending ending;
};

class DrainStop : public ::testing::TestWithParam<StopCase> {};

// The sysop opens an upload for a caller who takes no output, and while the
// host waits for the caller the sysop presses ESC, or the host is told to stop.
TEST_P(DrainStop, EndsTheWaitForAStalledCaller) {
  const StopCase& stop = GetParam();
  testing::ScratchHome home;
  testing::RecordingEndpoint sysop;
  StalledCaller caller;
  TestSignals signals;
  testing::VirtualClock clock;
  Pipe link;
  transfer::RawCallerLink callerLink(link.ends[0], link.ends[1]);
  bool stopped = false;
  SysopScreen shown;
  sysop.onSend = [&](std::string_view bytes) {
    const bool wasAtTheEnd = shown.atTheEnd();
    shown.feed(bytes);
    if (!stopped && sysop.everything().find("ESC or Ctrl-X cancels.") != std::string::npos) {
      stopped = true;
      if (stop.bySignal) {
        signals.raise();
      } else {
        sysop.type("\x1b");
      }
    }
    if (!wasAtTheEnd && shown.atTheEnd()) sysop.type("x");
  };
  SessionPorts ports{sysop, &caller, &signals, {}, {}};
  ports.clock = &clock;
  ports.callerLink = &callerLink;
  std::optional<Session> session(std::in_place, testing::setupIn(home.path()), ports);
  testing::runInSession(*session, [](Host& host) { host.HostMenuFunction(33, "UPLOADS"); });
  EXPECT_TRUE(stopped);
  // Before the caller's time to catch up (30 seconds) has run out.
  EXPECT_LT(clock.elapsed(), std::chrono::seconds(30));
  EXPECT_EQ(session->ending(), stop.ending);
  session.reset();

  if (stop.shown != nullptr) {
    EXPECT_NE(shown.rows().find(stop.shown), std::string::npos) << shown.rows();
  }
  EXPECT_EQ(shown.rows().find("not taking output"), std::string::npos) << shown.rows();
  const std::string log = home.read("BBSHOST.LOG");
  EXPECT_NE(log.find(std::string("transfer not started: ") + stop.logged), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrainStop,
    ::testing::Values(StopCase{"SysopsEscape", false, "Cancelled by the sysop: no transfer.", "cancelled by the sysop",
                               Ending::none},
                      StopCase{"Signal", true, nullptr, "the host was told to stop", Ending::signalled}),
    [](const ::testing::TestParamInfo<StopCase>& stopCase) { return std::string(stopCase.param.name); });

// A caller who takes nothing still gets no transfer once the wait is over.
TEST(DrainStall, ACallerWhoTakesNothingGetsNoTransfer) {
  testing::ScratchHome home;
  testing::RecordingEndpoint sysop;
  StalledCaller caller;
  testing::VirtualClock clock;
  Pipe link;
  transfer::RawCallerLink callerLink(link.ends[0], link.ends[1]);
  SysopScreen shown;
  sysop.onSend = [&](std::string_view bytes) {
    const bool wasAtTheEnd = shown.atTheEnd();
    shown.feed(bytes);
    if (!wasAtTheEnd && shown.atTheEnd()) sysop.type("x");
  };
  SessionPorts ports{sysop, &caller, nullptr, {}, {}};
  ports.clock = &clock;
  ports.callerLink = &callerLink;
  std::optional<Session> session(std::in_place, testing::setupIn(home.path()), ports);
  testing::runInSession(*session, [](Host& host) { host.HostMenuFunction(33, "UPLOADS"); });
  session.reset();
  EXPECT_NE(shown.rows().find("The caller is not taking output: no transfer."), std::string::npos) << shown.rows();
  EXPECT_NE(home.read("BBSHOST.LOG").find("transfer not started: the caller takes no output"), std::string::npos);
}

}  // namespace
}  // namespace lorvex::bbshost
