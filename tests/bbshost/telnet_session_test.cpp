// bbshost with a real caller over loopback telnet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"
#include "tests/bbshost/chat_differences.h"
#include "tests/bbshost/telnet_test_client.h"

namespace lorvex::bbshost::testing {
namespace {

using namespace std::string_literals;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class TelnetSession : public HostFixture {
 protected:
  // The host waiting on a free port, and a caller connected and greeted.
  TelnetTestClient& connect(const std::string& terminalType = "XTERM", ansi::Charset charset = ansi::Charset::utf8,
                        const std::vector<std::string>& options = {}) {
    std::vector<std::string> all = {"--listen", "127.0.0.1:0"};
    all.insert(all.end(), options.begin(), options.end());
    HostProcess& host = start(all);
    const int port = host.port();
    EXPECT_NE(port, 0) << host.localOutput();
    client_ = std::make_unique<TelnetTestClient>(port, terminalType, charset);
    EXPECT_TRUE(client_->connected());
    EXPECT_TRUE(client_->shows("READY"));
    EXPECT_TRUE(host.localShows("READY"));
    return *client_;
  }

  std::unique_ptr<TelnetTestClient> client_;
};

TEST_F(TelnetSession, NegotiatesCharacterModeAndAsksForTypeAndSize) {
  TelnetTestClient& client = connect();
  for (const std::string& command : {"\xff\xfb\x01"s, "\xff\xfb\x03"s, "\xff\xfd\x03"s, "\xff\xfb\x00"s,
                                     "\xff\xfd\x00"s, "\xff\xfd\x18"s, "\xff\xfd\x1f"s}) {
    EXPECT_NE(client.commands().find(command), std::string::npos)
        << "no IAC " << int{static_cast<unsigned char>(command[1])} << " " << int{static_cast<unsigned char>(command[2])};
  }
  client.type("\x1b");
  host_->sysopTypes("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  const auto log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("caller's terminal type: XTERM"), std::string::npos) << log;
  EXPECT_NE(log.find("sending the caller UTF-8: XTERM is not a BBS terminal's type (--caller-charset cp437 to change)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("caller's window: 80x25"), std::string::npos) << log;
}

// A terminal type that would set the title of the window the log is read
// in (and clear it, and rub out): the log shows every byte of it, none acts.
TEST_F(TelnetSession, TheTerminalTypeGoesIntoTheLogPrintable) {
  connect("XTERM\x1b]0;owned\x07\xc2\x9b" "2J\x7f");
  host_->sysopTypes("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  const auto log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("caller's terminal type: XTERM\\x1b]0;owned\\x07\\xc2\\x9b2J\\x7f\n"), std::string::npos) << log;
  const auto acting = std::find_if(log.begin(), log.end(), [](char c) { return c != '\n' && (c < 0x20 || c > 0x7E); });
  EXPECT_TRUE(acting == log.end()) << "byte " << int{static_cast<unsigned char>(*acting)} << " at " << acting - log.begin();
}

TEST_F(TelnetSession, EachSeesWhatTheOtherTypes) {
  TelnetTestClient& client = connect();
  client.type("hi");
  host_->sysopTypes("yo");
  EXPECT_TRUE(host_->localShows("RhRi"));
  EXPECT_TRUE(client.shows("LyLo"));
  EXPECT_TRUE(host_->localShows("LyLo"));
  // A caller's arrow key reaches nobody as ESC or letters.
  client.type("\x1b[D\x1b[A!");
  EXPECT_TRUE(client.shows("R!"));
  EXPECT_EQ(client.screen().findRow("R["), 0);
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
  EXPECT_FALSE(contains(homeLines("ECHO.LOG"), "key R 27"));
}

// Row 2 to 24 of the echo PEX's page n (Ctrl-P).
std::string pageRow(int page, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>('A' + (page + row + column) % 26));
  return text;
}

// The sysop's terminal stops reading (Scroll Lock, a hung window, a stalled
// SSH) while the door paints screen after screen for the caller: the caller's
// keys still echo on the caller's side, the stale screens are not all kept
// for the sysop, and once the sysop's terminal reads again it gets the
// current screen.
TEST_F(TelnetSession, ASysopTerminalThatStopsReadingStallsNothing) {
  TelnetTestClient& client = connect();
  // From here on nobody reads the sysop's terminal, until the last page.
  constexpr int kPages = 40;
  for (int page = 1; page <= kPages; ++page) {
    client.type("\x10");
    ASSERT_TRUE(client.shows("PAGE " + std::to_string(page) + " END")) << "the caller's page " << page;
  }
  client.type("z");
  ASSERT_TRUE(client.shows("Rz"));
  const bool current = host_->waitForLocal([](const VtermScreen& screen, const std::string&) {
    if (screen.findRow("PAGE 40 ENDRz") != 1) return false;
    for (int row = 2; row <= 24; ++row) {
      if (screen.rowText(row) != pageRow(kPages, row)) return false;
    }
    return true;
  });
  EXPECT_TRUE(current) << "the sysop's row 1: " << host_->localScreen().rowText(1);
  EXPECT_EQ(host_->localScreen().cell(7, 3).attribute, 1 + (kPages + 3 + 7) % 15);
  // Most of the stale pages were dropped rather than held.
  EXPECT_LT(host_->localOutput().size(), client.wire().size() / 2);
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
}

TEST_F(TelnetSession, CrNulAndCrLfAreOneEnterAlsoSplit) {
  TelnetTestClient& client = connect();
  client.type("\tabc\r\0"s);
  EXPECT_TRUE(client.shows("<abc>"));
  client.type("\tdef\r");
  EXPECT_TRUE(client.shows("<def>"));
  client.type("\nx");  // the LF of the CR LF above, in a read of its own
  EXPECT_TRUE(client.shows("Rx"));
  client.type("\r");
  client.type("\0y"s);
  EXPECT_TRUE(client.shows("Ry"));
  host_->sysopTypes("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  const auto keys = homeLines("ECHO.LOG");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "key R 13"), 1) << "one Enter key: the bare CR before the NUL";
  EXPECT_TRUE(contains(keys, "line abc"));
  EXPECT_TRUE(contains(keys, "line def"));
}

TEST_F(TelnetSession, IacIsUndoneComingInAndDoubledGoingOut) {
  TelnetTestClient& client = connect("ANSI", ansi::Charset::cp437);
  client.type("\xff\xff");
  EXPECT_TRUE(client.waitFor([&](const VtermScreen&) { return client.wire().find("\xff\xff") != std::string::npos; }));
  host_->sysopTypes("\x1b");
  ASSERT_EQ(host_->wait(), kExitDone);
  EXPECT_TRUE(contains(homeLines("ECHO.LOG"), "key R 255"));
}

TEST_F(TelnetSession, AKeyTypedDuringADelayIsNotLost) {
  TelnetTestClient& client = connect();
  client.type("\x04");
  EXPECT_TRUE(client.shows("[delay]"));
  client.type("z");
  EXPECT_TRUE(client.shows("[delay][delayed]Rz"));
  host_->sysopTypes("\x1b");
  EXPECT_EQ(host_->wait(), kExitDone);
}

TEST_F(TelnetSession, AHangUpEndsThePexThroughItsShutDown) {
  TelnetTestClient& client = connect();
  client.type("abc");
  EXPECT_TRUE(host_->localShows("RaRbRc"));
  EXPECT_TRUE(isRaw(host_->terminalMode()));
  client.hangUp();
  EXPECT_EQ(host_->wait(), kExitCallerHungUp);
  const auto lines = homeLines("ECHO.LOG");
  EXPECT_EQ(lines, (std::vector<std::string>{"start", "key R 97", "key R 98", "key R 99", "end"}));
  EXPECT_NE(homeFile("BBSHOST.LOG").find("caller hung up"), std::string::npos);
  EXPECT_FALSE(isRaw(host_->terminalMode()));
}

// A caller in Fade mode types one colour from a word's fourth letter, so
// the glyphs of 0x9D and 0x9C would reach the sysop's terminal as OSC ...
// ST, a window title. On a cp437 sysop terminal that reads C1 (the Linux
// console) they go as look-alikes; the caller's BBS client keeps the glyphs.
TEST_F(TelnetSession, TheCallersGlyphsNeverSetTheTitleOfACp437SysopTerminal) {
  copyDemoHome();
  std::string settings = homeFile("LORVEX.INI");
  settings.replace(settings.find("ColorMode = 0"), 13, "ColorMode = 2");
  std::ofstream(home_ / "LORVEX.INI", std::ios::binary | std::ios::trunc) << settings;
  sysopTerminal_ = {ansi::Charset::cp437, ansi::C1Bytes::controls};
  HostProcess& host = start({"--listen", "127.0.0.1:0", "--local-charset", "cp437"}, "lorvex");
  TelnetTestClient client(host.port(), "ANSI", ansi::Charset::cp437);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  client.type("abcd\x9D" "0;PWNED\x9C" " \x9B" "2J done");
  EXPECT_TRUE(client.shows("abcd\x9D" "0;PWNED\x9C" " \x9B" "2J done"));
  EXPECT_TRUE(host.localShows("abcdY0;PWNEDL c2J done"));
  EXPECT_EQ(host.localScreen().title(), "");
  EXPECT_NE(host.localScreen().findRow("[Guest Caller]"), 0) << "the sysop's screen was not cleared";
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
}

// A code page 437 caller types box and block glyphs, some pairs of which
// ("═╗", "█▓") read as UTF-8 for characters code page 437 has not: both
// screens show every glyph as typed.
TEST_F(TelnetSession, ACp437CallersBoxGlyphsReachBothScreens) {
  copyDemoHome();
  HostProcess& host = start({"--listen", "127.0.0.1:0"}, "lorvex");
  TelnetTestClient client(host.port(), "SYNCTERM", ansi::Charset::cp437);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  const std::string art = "\xc9\xcd\xcd\xbb \xdb\xb2\xb1\xb0 \xc4\xbf";  // ╔══╗ █▓▒░ ─┐
  client.type(art);
  EXPECT_TRUE(client.shows(art)) << client.screen().rowText(5);
  EXPECT_TRUE(host.localShows(art)) << host.localScreen().rowText(5);
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
}

struct GoneCase {
  const char* name;
  bool stalled;  // the caller stops reading first, and the host fills its window
  std::function<void(TelnetTestClient&, HostProcess&)> go;
  int status;
  const char* logged;  // BBSHOST.LOG's line for the end
};

class DoorLeft : public TelnetSession, public ::testing::WithParamInterface<GoneCase> {};

void resetOnClose(TelnetTestClient& client) {
  const linger abort{1, 0};
  ::setsockopt(client.socket(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  client.hangUp();
}

// The real door, ended mid-chat by the caller going or the host being told
// to stop: the chat log keeps every line, the unfinished one too, the host
// log says why, and the sysop's terminal is as it was.
TEST_P(DoorLeft, MidLineKeepsTheChatLogWhole) {
  copyDemoHome();
  HostProcess& host = start({"--listen", "127.0.0.1:0", "--logs", home_.string()}, "lorvex");
  const termios before = host.terminalMode();
  TelnetTestClient client(host.port(), "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  client.type("hello sysop\r");
  EXPECT_TRUE(host.localShows("hello sysop"));
  if (GetParam().stalled) {
    const int small = 4096;
    ::setsockopt(client.socket(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // The help screen and the chat again, on the sysop's screen too, till the caller's window is full.
    for (int i = 0; i < 4; ++i) {
      client.type("\x0f");
      EXPECT_TRUE(host.localShows("Special keys during chat"));
      client.type("\r");
      EXPECT_TRUE(host.localShows("[Guest Caller]"));
    }
    EXPECT_TRUE(host.waitForLocal([&](const VtermScreen&, const std::string&) {
      int unread = 0;
      return ::ioctl(client.socket(), FIONREAD, &unread) == 0 && unread >= small;
    }));
  }
  client.type("and goodb");
  EXPECT_TRUE(host.localShows("and goodb"));
  GetParam().go(client, host);
  EXPECT_EQ(host.wait(), GetParam().status);
  if (GetParam().status != kExitSysopLeft) {
    const termios after = host.terminalMode();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
  }
  const std::string log = homeFile("LORVEX.LOG");
  EXPECT_NE(log.find("Chat with Guest Caller"), std::string::npos) << log;
  EXPECT_NE(log.find("User  : hello sysop\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("User  : and goodb\r\n"), std::string::npos) << log;
  EXPECT_NE(homeFile("BBSHOST.LOG").find(GetParam().logged), std::string::npos) << homeFile("BBSHOST.LOG");
  if (GetParam().status != kExitSysopLeft) {
    const std::string told = "bbshost: " + std::string(GetParam().logged) + ".\r\n";
    EXPECT_TRUE(host.localOutput().ends_with(told)) << "the sysop's terminal is not told why the chat ended";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoorLeft,
    ::testing::Values(
        GoneCase{"CallerClosed", false, [](TelnetTestClient& client, HostProcess&) { client.hangUp(); },
                 kExitCallerHungUp, "caller hung up"},
        GoneCase{"CallerReset", false, [](TelnetTestClient& client, HostProcess&) { resetOnClose(client); },
                 kExitCallerHungUp, "caller hung up"},
        GoneCase{"CallerStoppedSending", false,
                 [](TelnetTestClient& client, HostProcess&) { ::shutdown(client.socket(), SHUT_WR); },
                 kExitCallerHungUp, "caller hung up"},
        GoneCase{"CallerStalledThenGone", true, [](TelnetTestClient& client, HostProcess&) { resetOnClose(client); },
                 kExitCallerHungUp, "caller hung up"},
        GoneCase{"Sighup", false, [](TelnetTestClient&, HostProcess& host) { host.signal(SIGHUP); }, kExitSignalled,
                 "host told to stop by a signal"},
        GoneCase{"Sigint", false, [](TelnetTestClient&, HostProcess& host) { host.signal(SIGINT); }, kExitSignalled,
                 "host told to stop by a signal"},
        GoneCase{"SysopsTerminalClosed", false, [](TelnetTestClient&, HostProcess& host) { host.closeTerminal(); },
                 kExitSysopLeft, "sysop's terminal closed"}),
    [](const auto& test) { return std::string(test.param.name); });

// A caller whose telnet goes to line mode echoes what it types itself, at
// its cursor and over the chat: the host paints that caller's screen afresh
// whenever a line comes, so the chat looks as it should again.
TEST_F(TelnetSession, ALineModeCallersOwnEchoIsPaintedOver) {
  copyDemoHome();
  HostProcess& host = start({"--listen", "127.0.0.1:0", "--logs", home_.string()}, "lorvex");
  TelnetTestClient client(host.port(), "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  client.type("typed a key at a time\r");
  ASSERT_TRUE(client.shows("typed a key at a time"));
  ASSERT_TRUE(host.localShows("typed a key at a time"));
  const auto sameChat = [&] {
    for (int row = 1; row <= 23; ++row) {
      if (client.screen().rowText(row) != host.localScreen().rowText(row)) return false;
    }
    return true;
  };
  ASSERT_TRUE(sameChat());
  client.goLineMode();
  client.typeLine("then a whole line at once");
  ASSERT_TRUE(host.localShows("then a whole line at once"));
  EXPECT_TRUE(client.waitFor([&](const VtermScreen&) { return sameChat(); }));
  client.typeLine("and another");
  ASSERT_TRUE(host.localShows("and another"));
  EXPECT_TRUE(client.waitFor([&](const VtermScreen&) { return sameChat(); }));
  EXPECT_NE(homeFile("BBSHOST.LOG").find("the caller echoes what it types"), std::string::npos);
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
}

// Line noise can leave the caller's terminal in another character set (DEC
// line drawing designated, or shifted in) or in insert mode, which garbles
// every row written after it: the caller's Ctrl-R puts such a terminal back
// too, and a web client (xterm.js) shows the chat as the sysop's terminal.
TEST_F(TelnetSession, ARedrawUndoesTheModesLineNoiseSet) {
  copyDemoHome();
  HostProcess& host = start({"--listen", "127.0.0.1:0", "--logs", home_.string()}, "lorvex");
  TelnetTestClient client(host.port(), "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  client.type("hello sysop\r");
  ASSERT_TRUE(client.shows("hello sysop"));
  ASSERT_TRUE(host.localShows("hello sysop"));
  const auto sameChat = [&] {
    for (int row = 1; row <= kChatRows; ++row) {
      if (client.screen().rowText(row) != host.localScreen().rowText(row)) return false;
    }
    return true;
  };
  // What the caller's terminal took: the host's bytes, and the noise between them.
  std::string taken;
  std::size_t consumed = 0;
  for (const std::string_view noise : {"\x1b(0", "\x1b)0\x0e", "\x1b[4h"}) {
    taken += client.wire().substr(consumed);
    consumed = client.wire().size();
    taken += noise;
    client.loseScreen(noise);
    client.type("\x12");
    const bool repainted = client.waitFor([&](const VtermScreen&) {
      return client.wire().find("\x1b[2J", consumed) != std::string::npos && sameChat();
    });
    EXPECT_TRUE(repainted) << ::testing::PrintToString(std::string(noise));
    EXPECT_EQ(chatDifferences(XtermScreen(taken + client.wire().substr(consumed)), host.localScreen()), "")
        << ::testing::PrintToString(std::string(noise));
  }
  host.sysopTypes("\x1b");
  EXPECT_EQ(host.wait(), kExitDone);
}

struct BusyDoorCase {
  const char* name;
  const char* demoSetting;             // a line of the demo's LORVEX.INI
  const char* setting;                 // what takes its place
  std::vector<std::string> arguments;  // the door's
};

class HangUpWhileBusy : public TelnetSession, public ::testing::WithParamInterface<BusyDoorCase> {};

// The caller types a line while the door is busy (a MaftFade frame after
// each key, Eliza typing her greeting) and hangs up at once: what it typed
// is in the chat log all the same.
TEST_P(HangUpWhileBusy, TheLineTypedIsInTheLog) {
  copyDemoHome();
  std::string settings = homeFile("LORVEX.INI");
  const std::string demoSetting = GetParam().demoSetting;
  settings.replace(settings.find(demoSetting), demoSetting.size(), GetParam().setting);
  std::ofstream(home_ / "LORVEX.INI", std::ios::binary | std::ios::trunc) << settings;
  HostProcess& host = start({"--listen", "127.0.0.1:0", "--logs", home_.string()}, "lorvex", GetParam().arguments);
  TelnetTestClient client(host.port(), "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  client.type("over and out\r");
  client.hangUp();
  EXPECT_EQ(host.wait(), kExitCallerHungUp);
  const std::string log = homeFile("LORVEX.LOG");
  EXPECT_NE(log.find("User  : over and out\r\n"), std::string::npos) << log;
  EXPECT_NE(homeFile("BBSHOST.LOG").find("caller hung up"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HangUpWhileBusy,
    ::testing::Values(BusyDoorCase{"MaftFade", "ColorMode = 0", "ColorMode = 3", {}},
                      BusyDoorCase{"ElizaTyping", "ElizaTypeRate = 200", "ElizaTypeRate = 30000", {"ELIZA", "1"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lorvex::bbshost::testing
