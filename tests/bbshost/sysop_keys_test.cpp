// The sysop's command keys as real terminals send them, through bbshost's
// own terminal into the real door: the screen the sysop sees tells.
#include <gtest/gtest.h>

#include <string>

#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

struct TerminalKey {
  const char* name;
  const char* bytes;  // what the terminal sends for Right, or Alt with Right
};

class SysopRightKey : public HostFixture, public ::testing::WithParamInterface<TerminalKey> {};

// The demo starts on the status line of the keys; Right steps to the next,
// and the chat goes on: "x" typed after it lands in the sysop's window.
TEST_P(SysopRightKey, StepsTheStatusLineAndTheChatGoesOn) {
  copyDemoHome();
  HostProcess& host = start({"--local"}, "lorvex");
  ASSERT_TRUE(host.localShows("^X Xtra menu"));
  host.sysopTypes(GetParam().bytes);
  host.sysopTypes("x");
  ASSERT_TRUE(host.waitForLocal([](const VtermScreen& screen, const std::string&) {
    return screen.findRow("Chat started at") != 0 && screen.rowText(5).substr(0, 4) == "\xBA x ";
  })) << host.localScreen().rowText(25);
  EXPECT_EQ(host.localScreen().findRow("^X Xtra menu"), 0);
  host.sysopTypes("\x1b");
  EXPECT_TRUE(host.wait().has_value());
}

INSTANTIATE_TEST_SUITE_P(Terminals, SysopRightKey,
                         ::testing::Values(TerminalKey{"Normal", "\x1b[C"},               // xterm, VTE, Konsole, Linux
                                           TerminalKey{"Application", "\x1bOC"},          // DECCKM on
                                           TerminalKey{"XtermAlt", "\x1b[1;3C"},          // xterm, VTE, tmux
                                           TerminalKey{"RxvtShift", "\x1b[c"},            // urxvt
                                           TerminalKey{"RxvtCtrl", "\x1bOc"},             // urxvt
                                           TerminalKey{"EscapePrefixAlt", "\x1b\x1b[C"},  // urxvt, PuTTY
                                           TerminalKey{"ScreenAlt", "\x1b\x1bOC"}),       // GNU screen
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lorvex::bbshost::testing
