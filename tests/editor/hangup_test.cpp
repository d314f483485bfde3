// A hang-up ends the input, after the keys that came before it; the signals
// that end the program wait while a save is under way.
#include <signal.h>

#include <gtest/gtest.h>

#include "ansi/pc_keys.h"
#include "editor/chatter_editor.h"
#include "editor/console/hangup_watch.h"
#include "editor/console/signal_hold.h"
#include "editor/console/terminal_keys.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

bool blocked(int signal) {
  sigset_t mask;
  sigemptyset(&mask);
  ::sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// The terminal stays open: only the SIGHUP ends the input.
TEST(HangupWatch, TheKeysBeforeAHangUpAreReadAndThenInputEnds) {
  testing::TerminalPipe terminal;
  {
    const HangupWatch watch;
    ASSERT_GE(watch.descriptor(), 0);
    terminal.send("a\x1b[Ab");
    ASSERT_EQ(0, ::raise(SIGHUP));
    TerminalKeys keys(terminal.readEnd(), ansi::Charset::utf8, watch.descriptor());
    EXPECT_EQ('a', keys.nextKey());
    EXPECT_EQ(0, keys.nextKey());
    EXPECT_EQ(ansi::kScanUp, keys.nextKey());
    EXPECT_EQ('b', keys.nextKey());
    EXPECT_EQ(std::nullopt, keys.nextKey());
    EXPECT_EQ(std::nullopt, keys.nextKey());
  }
  EXPECT_FALSE(blocked(SIGHUP));  // the hang-up was taken back with the watch
}

TEST(HangupWatch, TheEditorSavesWhatWasTypedBeforeTheHangUp) {
  const testing::ScratchDirectory dir;
  dir.write("LORVEX1.ANS", "\x1b[2JScreen 1");
  testing::TerminalPipe terminal;
  const HangupWatch watch;
  terminal.send("DTea room\r");
  ASSERT_EQ(0, ::raise(SIGHUP));
  TerminalKeys keys(terminal.readEnd(), ansi::Charset::utf8, watch.descriptor());
  testing::RecordingSink sink;
  Console console(keys, sink);
  ChatterEditor editor(console, dir.path());
  const EditorOutcome outcome = editor.run();
  EXPECT_EQ(kExitInputClosed, outcome.exitCode);
  EXPECT_EQ("input ended; LORVEX1.CFG saved", outcome.problem);
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\nTea room\r\n"));
  EXPECT_EQ((std::vector<std::string>{"LORVEX1.ANS", "LORVEX1.CFG"}), dir.names());
}

volatile sig_atomic_t lastSignal = 0;  // set by the test's handler alone
void noteSignal(int signal) { lastSignal = signal; }

TEST(SignalHold, ASignalThatComesDuringTheHoldTakesItsCourseAfterIt) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, ::sigaction(signal, &action, &previous));
    lastSignal = 0;
    {
      const SignalHold hold;
      ASSERT_EQ(0, ::raise(signal));
      EXPECT_EQ(0, lastSignal) << signal;
    }
    EXPECT_EQ(signal, lastSignal);
    EXPECT_FALSE(blocked(signal));
    ::sigaction(signal, &previous, nullptr);
  }
}

}  // namespace
}  // namespace lorvex::editor
