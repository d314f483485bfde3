// The host operations, random but the same, run in the virtual host and in
// the real session: the session's sides must hold the virtual host's grids,
// and libvterm fed with what each side sent must show them, cell by cell;
// so must a third one fed the caller's bytes as a door relay passes them on,
// every LF turned into CR LF; a code page 437 caller's also on a terminal
// that wraps at once, as BBS clients do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bbshost/session/session.h"
#include "bbshost/virtual/virtual_host.h"
#include "host/pex_startup.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/vterm_screen.h"
#include "tests/bbshost/wrap_at_once_screen.h"

namespace lorvex::bbshost {
namespace {

// Replays one pseudo-random series of host calls on two hosts and compares the results. Each seed
// gets a Scrambler for the reference host and a fresh one for the session, so both draw the same
// numbers and make the same calls. The session's grids are checked against the reference first,
// then the recorded bytes are fed to terminal emulators whose cells and cursors must agree with
// those grids. The session has to be flushed before its bytes are read. A separate test at the end
// checks how output is grouped into writes.
class Scrambler {
 public:
  Scrambler(unsigned seed, std::filesystem::path artFile) : random_(seed), artFile_(std::move(artFile)) {}

  void run(Host& host) {
    for (int i = 0; i < 400; ++i) step(host);
  }

 private:
  // Both bounds are included. Each draw advances the shared generator, so adding, removing or
  // moving one changes all calls after it for a given seed. The distribution's algorithm is left
  // to the standard library, so a seed names the same series only with the same library.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string text() {
    // An entry has room for three characters and the terminator. The pick(0, 9) below has to
    // follow the number of entries.
    static constexpr char kPieces[][4] = {"\n", "\r", "\b", "\x04", "\x06", "\x07", "ab", "\xc9\xcd", "\x01", " "};
    std::string result;
    for (int i = pick(1, 12); i > 0; --i) result += kPieces[pick(0, 9)];
    if (pick(0, 30) == 0) result += "\f";
    return result;
  }

  void step(Host& host) {
    // Values 10 to 14 fall to the default, so a third of the steps put a single arbitrary byte,
    // control codes included.
    switch (pick(0, 14)) {
      // Reaches past the 80 columns and 25 rows, and down to 0, so that both hosts must treat
      // positions off the screen alike.
      case 0: host.HostGotoXY(pick(0, 82), pick(0, 26)); break;
      case 1:
      case 2: host.HostSetColor(static_cast<std::uint8_t>(pick(0, 255))); break;
      case 3: host.HostClearToEol(); break;
      // Three times out of four this turns the side on. The sides are switched independently, so
      // their grids drift apart and are compared separately.
      case 4: host.HostLocalOutput(pick(0, 3) != 0); break;
      case 5: host.HostRemoteOutput(pick(0, 3) != 0); break;
      case 6: host.HostPrintText(text()); break;
      case 7: host.HostPollKey(); break;  // a wait: both sides are sent what changed
      case 8: host.HostPutChar(7); break;
      case 9:
        // One step in 165 on average (15 times 11), or two to three art files in a run of 400
        // steps.
        if (pick(0, 10) == 0) showArt(host);
        break;
      default: host.HostPutChar(static_cast<std::uint8_t>(pick(0, 255))); break;
    }
  }

  void showArt(Host& host) {
    std::string art;
    for (int i = pick(5, 40); i > 0; --i) {
      switch (pick(0, 4)) {
        case 0: art += "\x1b[" + std::to_string(pick(1, 25)) + ";" + std::to_string(pick(1, 80)) + "H"; break;
        // The range spans the foreground codes 30 to 37 and the background codes 40 to 47, and
        // also takes in 38 and 39 between them.
        case 1: art += "\x1b[" + std::to_string(pick(0, 1)) + ";" + std::to_string(pick(30, 47)) + "m"; break;
        case 2: art += "\x1b[K"; break;
        // Runs of up to 20 bytes from the shades, box lines and blocks of code page 437; started
        // near the right edge, they run past the last column.
        default: art += std::string(static_cast<std::size_t>(pick(1, 20)), static_cast<char>(pick(0xB0, 0xDF)));
      }
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the host opens it.
    std::ofstream(artFile_, std::ios::binary) << art;
    host.HostShowScreenFile(artFile_.string(), "");
  }

  std::mt19937 random_;
  std::filesystem::path artFile_;
};

// Holds references only, so it must not outlive the host whose grids it names.
struct Sides {
  const ansi::CellGrid& sysop;
  const ansi::CellGrid& caller;
};

class SessionOracle : public ::testing::TestWithParam<ansi::Charset> {
 protected:
  SessionOracle() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-oracle-XXXXXX").string();
    // Fills in the six X in place, hence the writable string. Each test gets a folder of its own,
    // so tests running side by side do not overwrite each other's art.
    directory_ = ::mkdtemp(pattern.data());
  }
  ~SessionOracle() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
};

TEST_P(SessionOracle, BothTerminalsShowWhatTheVirtualHostShows) {
  const ansi::Charset charset = GetParam();
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const auto art = directory_ / "ART.ANS";
    VirtualHost reference;
    reference.run([&](Host& host, const std::vector<std::string>&) {
      Scrambler(seed, art).run(host);
      return 0;
    });

    testing::RecordingEndpoint local;
    testing::RecordingEndpoint remote;
    SessionSetup setup;
    setup.logDir = directory_.string() + "/";
    setup.localCharset = charset;
    // The sides get opposite charsets, so each parameter exercises both encoders: with cp437 for
    // the sysop the caller gets utf8, and the reverse.
    setup.remoteCharset = charset == ansi::Charset::utf8 ? ansi::Charset::cp437 : ansi::Charset::utf8;
    Session session(setup, SessionPorts{local, &remote, nullptr, {}, {}});
    runPex(&session.api(), 0, nullptr, [&](Host& host, const std::vector<std::string>&) {
      Scrambler(seed, art).run(host);
      return 0;
    });
    // Calls made after the last wait may still be unsent; without this the recorded bytes could
    // fall short of the grids.
    session.flush();

    // Asserted, not just expected: once the grids differ, comparing the terminals with the
    // reference would only repeat the same failure.
    ASSERT_EQ(session.local().screen(), reference.sysopScreen()) << "seed " << seed;
    ASSERT_EQ(session.remote()->screen(), reference.callerScreen()) << "seed " << seed;
    // The sysop's terminal is one that may read C1 (a console in a CP437 locale).
    testing::VtermScreen sysop(setup.localCharset, ansi::C1Bytes::controls);
    sysop.feed(local.everything());
    testing::VtermScreen caller(setup.remoteCharset);
    caller.feed(remote.everything());
    testing::VtermScreen relayed(setup.remoteCharset);
    relayed.feed(testing::relayedLineFeeds(remote.everything()));
    const Sides grids{reference.sysopScreen(), reference.callerScreen()};
    EXPECT_EQ(testing::describeDifferences(sysop, grids.sysop, setup.localCharset, ansi::C1Bytes::controls), "")
        << "seed " << seed;
    EXPECT_EQ(testing::describeDifferences(caller, grids.caller, setup.remoteCharset), "") << "seed " << seed;
    EXPECT_EQ(sysop.cursor(), (Position{grids.sysop.cursorColumn(), grids.sysop.cursorRow()}));
    EXPECT_EQ(caller.cursor(), (Position{grids.caller.cursorColumn(), grids.caller.cursorRow()}));
    EXPECT_EQ(testing::describeDifferences(relayed, grids.caller, setup.remoteCharset), "") << "relayed, seed " << seed;
    EXPECT_EQ(relayed.cursor(), (Position{grids.caller.cursorColumn(), grids.caller.cursorRow()})) << "seed " << seed;
    // Holds only for the utf8 parameter, since the caller's charset is the opposite one.
    if (setup.remoteCharset == ansi::Charset::cp437) {
      testing::WrapAtOnceScreen wrapsAtOnce;
      wrapsAtOnce.feed(remote.everything());
      EXPECT_EQ(testing::describeDifferences(wrapsAtOnce, grids.caller), "") << "wraps at once, seed " << seed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, SessionOracle, ::testing::Values(ansi::Charset::cp437, ansi::Charset::utf8),
                         [](const auto& testCase) { return testCase.param == ansi::Charset::cp437 ? "SysopCp437" : "SysopUtf8"; });

// Output waits for the next wait, and then each side gets one write.
TEST(Session, AWaitSendsEachSideOneWrite) {
  testing::RecordingEndpoint local;
  testing::RecordingEndpoint remote;
  SessionSetup setup;
  setup.logDir = std::filesystem::temp_directory_path().string() + "/";
  Session session(setup, SessionPorts{local, &remote, nullptr, {}, {}});
  // Sends what the session's start may have left pending, so that the writes counted below come
  // from the body alone.
  session.flush();
  local.writes.clear();
  remote.writes.clear();
  runPex(&session.api(), 0, nullptr, [&](Host& host, const std::vector<std::string>&) {
    host.HostPrint("\fLine one\nLine two");
    host.HostSetColor(0x1E);
    host.HostGotoXY(10, 10);
    host.HostPrint("Yellow on blue");
    // Two prints, a colour change and a cursor move have written nothing yet; the poll below is
    // the first wait.
    EXPECT_TRUE(local.writes.empty());
    EXPECT_EQ(host.HostPollKey(), 0);
    // Counted inside the body, straight after the poll, so that nothing sent when the run ends can
    // add to it.
    EXPECT_EQ(local.writes.size(), 1u);
    EXPECT_EQ(remote.writes.size(), 1u);
    return 0;
  });
}

}  // namespace
}  // namespace lorvex::bbshost
