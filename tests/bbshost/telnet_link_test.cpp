#include "bbshost/caller/telnet_link.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <string>
#include <vector>

#include "bbshost/caller/listener.h"
#include "bbshost/terminal/terminal_type.h"
#include "tests/bbshost/vterm_screen.h"
#include "tests/bbshost/xterm_screen.h"

namespace lorvex::bbshost {
namespace {

using namespace std::string_literals;
using testing::VtermScreen;
using testing::WindowRequests;
using testing::XtermScreen;

// The host's link on one end of a socket pair; the test is the caller.
class TelnetLinkTest : public ::testing::Test {
 protected:
  TelnetLinkTest() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    caller_ = FileDescriptor(ends[1]);
    link_.emplace(FileDescriptor(ends[0]), CharsetChoice::automatic);
    link_->setNoteSink([this](std::string_view, std::string_view text) { notes_.emplace_back(text); });
  }

  void callerSends(const std::string& bytes) const {
    ASSERT_EQ(::write(caller_.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string callerReceives() const {
    char buffer[4096];
    const ssize_t got = ::recv(caller_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }

  FileDescriptor caller_;
  std::optional<TelnetLink> link_;
  std::vector<std::string> notes_;  // what the link handed the host log, in order
};

TEST_F(TelnetLinkTest, NegotiatesCharacterModeAndReadsTypeAndSize) {
  // The caller's answers are already on their way when the host asks.
  callerSends("\xff\xfb\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x84\x00\x2b\xff\xf0"s
              "\xff\xfa\x18\x00SyncTERM\xff\xf0"s);
  link_->negotiate(std::chrono::milliseconds(2000));
  const std::string sent = callerReceives();
  for (const std::string& command : {"\xff\xfb\x01"s, "\xff\xfb\x03"s, "\xff\xfd\x03"s, "\xff\xfb\x00"s,
                                     "\xff\xfd\x00"s, "\xff\xfd\x18"s, "\xff\xfd\x1f"s, "\xff\xfa\x18\x01\xff\xf0"s}) {
    EXPECT_NE(sent.find(command), std::string::npos) << "missing " << int{static_cast<unsigned char>(command[2])};
  }
  EXPECT_EQ(link_->terminalType(), "SyncTERM");
  EXPECT_EQ(link_->charset(), ansi::Charset::cp437);
  ASSERT_TRUE(link_->windowSize());
  EXPECT_EQ(link_->windowSize()->columns, 132);
  EXPECT_EQ(link_->windowSize()->rows, 43);
}

struct CycleCase {
  const char* name;
  std::string answers;  // what the caller sends for DO TTYPE, SENDs answered before they come
  const char* type;     // the one the host takes
  ansi::Charset charset;
};

class TerminalTypeCycles : public TelnetLinkTest, public ::testing::WithParamInterface<CycleCase> {};

// A client with several names (RFC 1091) may send the next on every SEND, or
// several unasked: the first is the one it prefers, and the host asks once.
TEST_P(TerminalTypeCycles, TakeTheFirstNameAndAskOnce) {
  callerSends(GetParam().answers);
  link_->negotiate(std::chrono::milliseconds(2000));
  const std::string sent = callerReceives();
  std::size_t asked = 0;
  for (auto at = sent.find("\xff\xfa\x18\x01\xff\xf0"s); at != std::string::npos;
       at = sent.find("\xff\xfa\x18\x01"s, at + 1)) {
    ++asked;
  }
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(link_->terminalType(), GetParam().type);
  EXPECT_EQ(link_->charset(), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalTypeCycles,
                         ::testing::Values(
                             // fTelnet: WILL TTYPE and its first name unasked, then ansi, cp437, cp437 on each SEND.
                             CycleCase{"WebClientCycle",
                                       "\xff\xfb\x18\xff\xfa\x18\x00"s
                                       "ansi-bbs\xff\xf0\xff\xfa\x18\x00"s
                                       "ansi\xff\xf0"s
                                       "\xff\xfa\x18\x00"s
                                       "cp437\xff\xf0\xff\xfa\x18\x00"s
                                       "cp437\xff\xf0"s,
                                       "ansi-bbs", ansi::Charset::cp437},
                             // A MUD-style client: its own name, then $TERM, then an MTTS bit field.
                             CycleCase{
                                 "MudStyleCycle",
                                 "\xff\xfb\x18\xff\xfa\x18\x00XTERM-256COLOR\xff\xf0\xff\xfa\x18\x00MTTS 137\xff\xf0"s,
                                 "XTERM-256COLOR", ansi::Charset::utf8}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct CharsetNoteCase {
  const char* name;
  CharsetChoice choice;
  std::string answers;  // the caller's answers to the negotiation
  const char* note;     // what the host log is told
};

class CharsetNotes : public ::testing::TestWithParam<CharsetNoteCase> {};

// The host log says which set the caller is sent, why, and how to change it.
TEST_P(CharsetNotes, SayWhatTheCallerIsSentAndWhy) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const FileDescriptor caller(ends[1]);
  TelnetLink link{FileDescriptor(ends[0]), GetParam().choice};
  std::vector<std::string> notes;
  link.setNoteSink([&](std::string_view, std::string_view text) { notes.emplace_back(text); });
  ASSERT_EQ(::write(caller.get(), GetParam().answers.data(), GetParam().answers.size()),
            static_cast<ssize_t>(GetParam().answers.size()));
  link.negotiate(std::chrono::milliseconds(2000));
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetNotes,
    ::testing::Values(
        CharsetNoteCase{"BbsTerminal", CharsetChoice::automatic, "\xff\xfb\x18\xff\xfa\x18\x00SyncTERM\xff\xf0"s,
                        "sending the caller code page 437: SyncTERM is a BBS terminal's type (--caller-charset utf8 "
                        "to change)"},
        CharsetNoteCase{"OtherTerminal", CharsetChoice::automatic,
                        "\xff\xfb\x18\xff\xfa\x18\x00XTERM-256COLOR\xff\xf0"s,
                        "sending the caller UTF-8: XTERM-256COLOR is not a BBS terminal's type (--caller-charset "
                        "cp437 to change)"},
        CharsetNoteCase{"NoTerminalType", CharsetChoice::automatic, "\xff\xfc\x18"s,
                        "sending the caller UTF-8: it gave no terminal type (--caller-charset cp437 to change)"},
        CharsetNoteCase{"NoAnsi", CharsetChoice::automatic,
                        "\xff\xfb\x18\xff\xfa\x18\x00"
                        "DUMB\xff\xf0"s,
                        "sending the caller UTF-8: DUMB is not a BBS terminal's type (--caller-charset cp437 to "
                        "change); DUMB is not an ANSI terminal, and the door draws ANSI all the same"},
        CharsetNoteCase{"Forced", CharsetChoice::utf8,
                        "\xff\xfb\x18\xff\xfa\x18\x00"
                        "ANSI\xff\xf0"s,
                        "sending the caller UTF-8: as --caller-charset says"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A terminal type that comes after the wait changes the set for the screens
// that follow, and the log says so.
TEST_F(TelnetLinkTest, ALateTerminalTypeIsLoggedWithItsCharset) {
  link_->negotiate(std::chrono::milliseconds(0));
  callerSends("\xff\xfb\x18\xff\xfa\x18\x00SyncTERM\xff\xf0"s);
  EXPECT_EQ(link_->read().charset, ansi::Charset::cp437);
  ASSERT_GE(notes_.size(), 2u);
  EXPECT_EQ(notes_.front(), "sending the caller UTF-8: it gave no terminal type (--caller-charset cp437 to change)");
  EXPECT_EQ(notes_.back(),
            "sending the caller code page 437: SyncTERM is a BBS terminal's type (--caller-charset utf8 to change)");
}

// libtelnet says nothing when the caller answers DO TTYPE with WONT; the
// refusal read off the wire ends the wait for a type that never comes.
TEST_F(TelnetLinkTest, ARefusedTerminalTypeEndsTheNegotiation) {
  callerSends("\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0\xff\xfc\x18"s);  // NAWS 80x25, WONT TTYPE
  // A wait far longer than the test's patience: only the refusal can end it.
  auto negotiated = std::async(std::launch::async, [this] { link_->negotiate(std::chrono::hours(1)); });
  const bool ended = negotiated.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!ended) ::shutdown(caller_.get(), SHUT_RDWR);  // a hang-up ends it after all
  negotiated.wait();
  ASSERT_TRUE(ended) << "negotiate() still waited for the terminal type";
  EXPECT_EQ(link_->terminalType(), "");
  EXPECT_EQ(link_->charset(), ansi::Charset::utf8);
  ASSERT_TRUE(link_->windowSize());
  EXPECT_EQ(link_->windowSize()->columns, 80);
  EXPECT_NE(std::find(notes_.begin(), notes_.end(), "the caller gives no terminal type (WONT TTYPE)"), notes_.end());
  callerSends("hi");
  EXPECT_EQ(link_->read().bytes, "hi");
}

// A caller's answers to the host's options as PuTTY sends them: its window
// size (none with columns below 0), then its terminal type (WONT TTYPE for an
// empty one).
std::string callerAnswers(int columns, int rows, const std::string& type) {
  std::string answers;
  if (columns >= 0) {
    answers += "\xff\xfb\x1f\xff\xfa\x1f"s + char(columns >> 8) + char(columns & 0xff) + char(rows >> 8) +
               char(rows & 0xff) + "\xff\xf0"s;
  } else {
    answers += "\xff\xfc\x1f"s;
  }
  answers += type.empty() ? "\xff\xfc\x18"s : "\xff\xfb\x18\xff\xfa\x18\x00"s + type + "\xff\xf0"s;
  return answers;
}

// What the host sent as data, its telnet commands left out (the host sends
// no IAC in data here).
std::string telnetData(std::string_view wire) {
  std::string data;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    if (static_cast<unsigned char>(wire[i]) != 0xff) {
      data.push_back(wire[i]);
    } else if (i + 1 < wire.size() && static_cast<unsigned char>(wire[i + 1]) == 0xfa) {
      i = wire.find("\xff\xf0", i) + 1;
    } else {
      i += 2;
    }
  }
  return data;
}

struct WindowCase {
  const char* name;
  int columns;  // below 0: no window size
  int rows;
  const char* type;
  const char* asked;  // what the caller's terminal is sent, the window-size request or nothing
  CharsetChoice choice = CharsetChoice::automatic;
};

class WindowRequest : public TelnetLinkTest, public ::testing::WithParamInterface<WindowCase> {};

// A window smaller than the door's 80x25 is asked to grow (never to
// shrink), where the terminal is a VT-class one that shows nothing of a
// sequence it does not know.
TEST_P(WindowRequest, IsSentOnlyToASmallWindowOfAVtTerminal) {
  const WindowCase& window = GetParam();
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  caller_ = FileDescriptor(ends[1]);
  link_.emplace(FileDescriptor(ends[0]), window.choice);
  callerSends(callerAnswers(window.columns, window.rows, window.type));
  link_->negotiate(std::chrono::milliseconds(2000));
  EXPECT_EQ(telnetData(callerReceives()), window.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRequest,
    ::testing::Values(WindowCase{"Putty80x24", 80, 24, "XTERM", "\x1b[8;25;80t"},
                      WindowCase{"Wide132x24", 132, 24, "xterm-256color", "\x1b[8;25;132t"},
                      WindowCase{"Narrow60x30", 60, 30, "xterm", "\x1b[8;30;80t"},
                      WindowCase{"Fits80x25", 80, 25, "XTERM", ""}, WindowCase{"Larger100x40", 100, 40, "XTERM", ""},
                      WindowCase{"SyncTerm", 80, 24, "SyncTERM", ""}, WindowCase{"AnsiBbs", 80, 24, "ANSI", ""},
                      WindowCase{"Vt52", 80, 24, "vt52", ""}, WindowCase{"NoType", 80, 24, "", ""},
                      WindowCase{"SizeNotKnown", 0, 0, "XTERM", ""}, WindowCase{"NoSize", -1, 0, "XTERM", ""},
                      WindowCase{"MudClient", 80, 24, "tintin++", ""}, WindowCase{"Unknown", 80, 24, "UNKNOWN", ""},
                      WindowCase{"Linux", 80, 24, "linux", "\x1b[8;25;80t"},
                      WindowCase{"Utf8Chosen", 80, 24, "XTERM", "\x1b[8;25;80t", CharsetChoice::utf8},
                      WindowCase{"Cp437Chosen", 80, 24, "XTERM", "", CharsetChoice::cp437}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A terminal that never answers is asked once, whatever small sizes follow;
// one that grows is repainted, and the log says what was asked and got.
TEST_F(TelnetLinkTest, TheWindowIsAskedForOnceAndTheAnswerIsLogged) {
  callerSends(callerAnswers(80, 24, "XTERM"));
  link_->negotiate(std::chrono::milliseconds(2000));
  EXPECT_EQ(telnetData(callerReceives()), "\x1b[8;25;80t");
  const std::string asked =
      "asked the caller's terminal to make its window 80x25 (CSI 8;25;80 t); a terminal that does not allow it "
      "leaves it as it is";
  EXPECT_NE(std::find(notes_.begin(), notes_.end(), asked), notes_.end());
  callerSends("\xff\xfa\x1f\x00\x64\x00\x14\xff\xf0"s);  // 100x20: the caller resized it smaller
  EXPECT_TRUE(link_->read().repaint);
  EXPECT_EQ(telnetData(callerReceives()), "");
  callerSends("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"s);  // 80x25
  EXPECT_TRUE(link_->read().repaint);
  EXPECT_EQ(notes_.back(), "caller's window: 80x25, as the host asked");
}

// What PuTTY and xterm.js make of the request: a terminal that honours it
// shows the door's 25th row; one that ignores it prints nothing of it.
TEST_F(TelnetLinkTest, ATerminalThatHonoursTheRequestShowsAllTwentyFiveRows) {
  callerSends(callerAnswers(80, 24, "XTERM"));
  link_->negotiate(std::chrono::milliseconds(2000));
  const std::string asked = telnetData(callerReceives());
  const std::string door = asked + "\x1b[H\x1b[2Jtop row\x1b[25;1Hlast row";
  const XtermScreen honours(door, 24, WindowRequests::honoured);
  ASSERT_EQ(honours.error(), "");
  ASSERT_EQ(honours.rows(), 25);
  EXPECT_EQ(honours.cell(1, 1).glyph, 't');
  EXPECT_EQ(honours.cell(1, 25).glyph, 'l');
  EXPECT_EQ(honours.cell(1, 24).glyph, ' ');
  const XtermScreen ignores(door, 24);
  ASSERT_EQ(ignores.rows(), 24);
  EXPECT_EQ(ignores.cell(1, 1).glyph, 't');
  EXPECT_EQ(ignores.cell(1, 24).glyph, 'l');  // the 25th row lands on its last
  for (int row = 2; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(ignores.cell(column, row).glyph, ' ') << column << "," << row;
  }
  VtermScreen vterm(ansi::Charset::utf8);
  vterm.feed(asked);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(vterm.rowText(row), std::string(80, ' ')) << row;
}

// A caller typing on and on while the host waits for its terminal type: the
// link holds a bounded part, the caller's sender waits for the rest, and
// every byte still comes, in order.
TEST_F(TelnetLinkTest, TypingThroughTheNegotiationIsHeldBoundedAndNothingIsLost) {
  constexpr std::size_t kTyped = std::size_t{1} << 20;
  constexpr std::size_t kOneRead = 4096;  // what the link takes off the socket at a time
  std::string typed(kTyped, ' ');
  for (std::size_t i = 0; i < kTyped; ++i) typed[i] = static_cast<char>('a' + i % 26);
  auto sender = std::async(std::launch::async, [&] {
    for (std::size_t sent = 0; sent < kTyped;) {
      const ssize_t got = ::send(caller_.get(), typed.data() + sent, kTyped - sent, MSG_NOSIGNAL);
      if (got <= 0) return;
      sent += static_cast<std::size_t>(got);
    }
  });
  link_->negotiate(std::chrono::milliseconds(2000));
  std::string received = link_->read().bytes;
  EXPECT_LE(received.size(), TelnetLink::kEarlyInputHeld + 2 * kOneRead);
  for (pollfd readable{link_->inputDescriptor(), POLLIN, 0}; received.size() < kTyped; readable.revents = 0) {
    if (::poll(&readable, 1, 10'000) <= 0) break;
    const EndpointInput input = link_->read();
    received += input.bytes;
    if (input.closed) break;
  }
  sender.wait();
  EXPECT_EQ(received.size(), kTyped);
  EXPECT_TRUE(received == typed) << "the typing came out of order";
  const std::string note = "the caller typed on through the telnet negotiation: not waiting for its terminal type";
  EXPECT_NE(std::find(notes_.begin(), notes_.end(), note), notes_.end());
}

struct EnterCase {
  const char* name;
  std::vector<std::string> reads;  // what arrives, one read each
  std::string typed;               // what the door's side gets, all reads together
};

class EnterForms : public TelnetLinkTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterForms, AreOneEnter) {
  std::string typed;
  for (const std::string& read : GetParam().reads) {
    callerSends(read);
    typed += link_->read().bytes;
  }
  EXPECT_EQ(typed, GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterForms,
                         ::testing::Values(EnterCase{"CrNul", {"a\r\0b"s}, "a\rb"},
                                           EnterCase{"CrLf", {"a\r\nb"}, "a\rb"},
                                           EnterCase{"CrAlone", {"a\rb"}, "a\rb"},
                                           EnterCase{"LfAlone", {"a\nb"}, "a\rb"},
                                           EnterCase{"CrLfSplit", {"a\r", "\nb"}, "a\rb"},
                                           EnterCase{"CrNulSplit", {"a\r", "\0b"s}, "a\rb"},
                                           EnterCase{"TwoEnters", {"\r\n\r\n"}, "\r\r"},
                                           EnterCase{"DoubledIac", {"x\xff\xffy"}, "x\xffy"},
                                           // A read holding no IAC is still part of a command begun before.
                                           EnterCase{"CommandSplit", {"a\xff", "\xfb\x01", "b"}, "ab"},
                                           EnterCase{"WindowSizeSplit", {"a\xff\xfa\x1f\x00", "\x50\x00\x19", "\xff\xf0" "b"}, "ab"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct FunctionCase {
  const char* name;
  std::string sent;
  std::string typed;     // what the door gets
  std::string answered;  // what the caller gets back
  bool repainted;        // the caller's screen is painted afresh
};

class TelnetFunctions : public TelnetLinkTest, public ::testing::WithParamInterface<FunctionCase> {};

// A client set to send keys as telnet functions (PuTTY can, for Backspace,
// Ctrl-C and Ctrl-Z) types the same as one that sends the keys.
TEST_P(TelnetFunctions, ArriveAsTheKeysTheyStandFor) {
  callerSends(GetParam().sent);
  const EndpointInput input = link_->read();
  EXPECT_EQ(input.bytes, GetParam().typed);
  EXPECT_EQ(input.repaint, GetParam().repainted);
  EXPECT_EQ(callerReceives(), GetParam().answered);
  EXPECT_FALSE(link_->read().repaint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetFunctions,
    ::testing::Values(FunctionCase{"EraseCharacter", "ab\xff\xf7" "c"s, "ab\bc", "", false},
                      FunctionCase{"InterruptProcess", "\xff\xf4"s, "\x03", "", false},
                      FunctionCase{"SuspendProcess", "\xff\xed"s, "\x1a", "", false},
                      FunctionCase{"AreYouThereRingsAndRepaints", "a\xff\xf6"s, "a", "\a", true},
                      // Erase line, abort output, break, no operation, abort: no key stands for them.
                      FunctionCase{"OthersAreNoKeys", "\xff\xf8\xff\xf5\xff\xf3\xff\xf1\xff\xee" "x"s, "x", "", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The host never asks for compression: bytes after a caller's COMPRESS2
// start are what the caller typed, not a stream to inflate ("hello" deflated).
TEST_F(TelnetLinkTest, ACompressionStartTheHostNeverAskedForIsNotTaken) {
  const std::string deflated = "\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15"s;
  callerSends("\xff\xfa\x56\xff\xf0"s + deflated);
  EXPECT_EQ(link_->read().bytes, deflated);
}

// A NEW-ENVIRON subnegotiation (never asked for) that a command ends instead
// of SE: the key after the command still arrives.
TEST_F(TelnetLinkTest, AnEnvironmentSubnegotiationEndedByACommandLosesNoKeys) {
  callerSends("\xff\xfa\x27\x00\xff\xf1" "a"s);  // IAC SB NEW-ENVIRON VAR, IAC NOP, a
  EXPECT_EQ(link_->read().bytes, "a");
}

// A caller may send window sizes all along: the link holds none of its notes
// back, it hands each to the host log as it comes (which folds repeats).
TEST_F(TelnetLinkTest, NotesGoOutAsTheyComeWhateverTheCallerSends) {
  std::string sizes;
  for (int i = 0; i < 200; ++i) sizes += "\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"s;  // NAWS 80x25
  callerSends(sizes);
  link_->read();
  EXPECT_EQ(notes_, std::vector<std::string>(200, "caller's window: 80x25"));
}

// A window of 0 is one the caller's terminal does not know, not a small one.
TEST_F(TelnetLinkTest, AWindowSizeOfZeroIsNotKnownNotSmall) {
  callerSends("\xff\xfa\x1f\x00\x00\x00\x00\xff\xf0"s "\xff\xfa\x1f\x00\x28\x00\x19\xff\xf0"s);  // 0x0, 40x25
  link_->read();
  EXPECT_EQ(notes_, (std::vector<std::string>{"caller's window: 0x0, a size not known to the caller's terminal",
                                              "caller's window: 40x25, smaller than the 80x25 the door draws"}));
}

TEST_F(TelnetLinkTest, IacGoesOutDoubled) {
  ASSERT_TRUE(link_->send("a\xff" "b"));
  EXPECT_EQ(callerReceives(), "a\xff\xff" "b");
}

// During a transfer the data passes as it came, and the caller's telnet
// commands are answered through the transfer's own writes.
TEST_F(TelnetLinkTest, ATransferGetsTheBytesAsTheyCame) {
  transfer::CallerLink& transfer = link_->transferLink();
  callerSends("\xff\xfd\x00\xff\xfb\x00"s);
  EXPECT_TRUE(transfer.beginBinary());
  const transfer::LinkInput input = transfer.decode("a\r\0b\r\nc\xff\xff\xff\xfd\x05"s);
  EXPECT_EQ(input.data, "a\r\0b\r\nc\xff"s);
  EXPECT_EQ(input.answer, "\xff\xfc\x05");
  EXPECT_EQ(transfer.encode("\x18\xff\r"), "\x18\xff\xff\r");
  // Functions that would be keys or a bell in the chat add nothing to a transfer.
  const transfer::LinkInput functions = transfer.decode("d\xff\xf7\xff\xf6" "e"s);
  EXPECT_EQ(functions.data, "de");
  EXPECT_EQ(functions.answer, "");
  transfer.endBinary();
  callerSends("d\r\0"s);
  EXPECT_EQ(link_->read().bytes, "d\r");
}

// A caller that refused BINARY both ways keeps to telnet's NVT: its CR NUL
// is a CR, split between reads or not, and a bare CR goes to it as CR NUL.
TEST_F(TelnetLinkTest, ATransferWithoutBinaryTakesAndGivesCrAsCrNul) {
  transfer::CallerLink& transfer = link_->transferLink();
  callerSends("\xff\xfe\x00\xff\xfc\x00"s);
  EXPECT_FALSE(transfer.beginBinary());
  EXPECT_EQ(transfer.decode("a\r\0b\r\nc\r"s).data, "a\rb\r\nc\r");
  EXPECT_EQ(transfer.decode("\0\0d"s).data, "\0d"s);
  EXPECT_EQ(transfer.encode("**\x18" "B0100000023be50\r\x8a\x11"), "**\x18" "B0100000023be50\r\0\x8a\x11"s);
  EXPECT_EQ(transfer.encode("e\r\nf\r"), "e\r\nf\r\0"s);
  transfer.endBinary();
}

// A caller's word counts from its place in the stream: in one read, the CR
// NUL before a WONT BINARY is binary data, the one after it NVT's.
TEST_F(TelnetLinkTest, ARefusalOfBinaryCountsFromWhereItCame) {
  transfer::CallerLink& transfer = link_->transferLink();
  callerSends("\xff\xfd\x00\xff\xfb\x00"s);
  ASSERT_TRUE(transfer.beginBinary());
  EXPECT_EQ(transfer.decode("a\r\0b\xff\xfc\x00" "c\r\0d"s).data, "a\r\0bc\rd"s);
  transfer.endBinary();
}

struct BinaryCase {
  const char* name;
  TelnetOrigin origin;
  std::string answers;    // what the caller has sent
  bool agreed;            // beginBinary's answer
  std::string asked;      // what beginBinary sends
};

class TransferBinary : public ::testing::TestWithParam<BinaryCase> {};

// An accepted link negotiated at the start; an inherited one asks now. Both
// leave BINARY on afterwards.
TEST_P(TransferBinary, IsAskedForWhereTheCallerHasNotSaid) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const FileDescriptor caller(ends[1]);
  TelnetLink link{FileDescriptor(ends[0]), CharsetChoice::cp437, GetParam().origin};
  const auto received = [&] {
    char buffer[256];
    const ssize_t got = ::recv(caller.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  };
  ASSERT_EQ(::write(caller.get(), GetParam().answers.data(), GetParam().answers.size()),
            static_cast<ssize_t>(GetParam().answers.size()));
  if (GetParam().origin == TelnetOrigin::accepted) {
    link.negotiate(std::chrono::milliseconds(0));
    while (!link.read().bytes.empty() || received().size() != 0) {
    }
  }
  EXPECT_EQ(link.transferLink().beginBinary(), GetParam().agreed);
  EXPECT_EQ(received(), GetParam().asked);
  link.transferLink().endBinary();
  EXPECT_EQ(received(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferBinary,
    ::testing::Values(BinaryCase{"AgreedAtTheStart", TelnetOrigin::accepted, "\xff\xfd\x00\xff\xfb\x00"s, true, ""},
                      BinaryCase{"RefusedAtTheStart", TelnetOrigin::accepted, "\xff\xfe\x00\xff\xfc\x00"s, false, ""},
                      BinaryCase{"InheritedAndAgreed", TelnetOrigin::inherited, "\xff\xfd\x00\xff\xfb\x00"s, true,
                                 "\xff\xfb\x00\xff\xfd\x00"s},
                      BinaryCase{"InheritedAndRefused", TelnetOrigin::inherited, "\xff\xfc\x00"s, false,
                                 "\xff\xfb\x00\xff\xfd\x00"s}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TelnetLinkTest, AHangUpIsAClosedRead) {
  caller_.close();
  EXPECT_TRUE(link_->read().closed);
  EXPECT_FALSE(link_->send("anyone there?"));
}

struct TypeCase {
  const char* type;
  ansi::Charset charset;
};

class TerminalTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TerminalTypes, ChooseTheCharset) { EXPECT_EQ(charsetForTerminalType(GetParam().type), GetParam().charset); }

// The names real terminals send, and where each comes from.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalTypes,
    ::testing::Values(
        // SyncTERM in its ANSI-BBS (CTerm) mode, unless its entry names another type.
        TypeCase{"syncterm", ansi::Charset::cp437}, TypeCase{"SyncTERM", ansi::Charset::cp437},
        // fTelnet cycles ansi-bbs, ansi, cp437 and sends the first unasked; VTX and other web clients: ansi-bbs.
        TypeCase{"ansi-bbs", ansi::Charset::cp437}, TypeCase{"ANSI-BBS", ansi::Charset::cp437},
        // Windows telnet (its default "set term ansi"), IcyTerm's ANSI, Qodem's ANSI.
        TypeCase{"ANSI", ansi::Charset::cp437}, TypeCase{"ansi", ansi::Charset::cp437},
        TypeCase{"NetRunner", ansi::Charset::cp437},
        // Qodem's AVATAR emulation sends "avatar", IcyTerm's sends "AVATAR": both code page 437.
        TypeCase{"avatar", ansi::Charset::cp437}, TypeCase{"AVATAR", ansi::Charset::cp437},
        // SCO's console and DOS ANSI.SYS terminfo names.
        TypeCase{"scoansi", ansi::Charset::cp437}, TypeCase{"pcansi", ansi::Charset::cp437},
        // PuTTY, Tera Term and SecureCRT send "xterm" by default, UTF-8 terminals today; inetutils and
        // netkit telnet send $TERM in capitals (XTERM-256COLOR, TMUX-256COLOR, SCREEN, LINUX).
        TypeCase{"xterm", ansi::Charset::utf8}, TypeCase{"XTERM-256COLOR", ansi::Charset::utf8},
        TypeCase{"TMUX-256COLOR", ansi::Charset::utf8}, TypeCase{"TMUX", ansi::Charset::utf8},
        TypeCase{"SCREEN", ansi::Charset::utf8}, TypeCase{"LINUX", ansi::Charset::utf8},
        // VT terminals (Tera Term's vt100, Qodem's vt102/vt220, Windows telnet's "set term vt100").
        TypeCase{"vt100", ansi::Charset::utf8}, TypeCase{"VT220", ansi::Charset::utf8},
        // Terminals without ANSI (Qodem's TTY sends "dumb"; SyncTERM and IcyTerm: PETSCII, ATASCII):
        // neither set suits them; they get the default.
        TypeCase{"dumb", ansi::Charset::utf8}, TypeCase{"PETSCII", ansi::Charset::utf8},
        TypeCase{"ATASCII", ansi::Charset::utf8},
        // inetutils telnet where $TERM has no terminfo entry; a client that sent an empty name.
        TypeCase{"UNKNOWN", ansi::Charset::utf8}, TypeCase{"", ansi::Charset::utf8}),
    [](const auto& testCase) {
      std::string name;
      for (const char c : std::string(testCase.param.type))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return (name.empty() ? "Empty" : name) + "_" + std::to_string(testCase.index);
    });

struct AddressCase {
  const char* text;
  const char* host;  // nullptr: refused
  const char* port;
  const char* said = nullptr;  // the error of one refused
};

class ListenAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddresses, Parse) {
  std::string error;
  const auto address = parseListenAddress(GetParam().text, error);
  if (GetParam().host == nullptr) {
    EXPECT_FALSE(address);
    EXPECT_EQ(error, GetParam().said);
    return;
  }
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->host, GetParam().host);
  EXPECT_EQ(address->port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenAddresses,
                         ::testing::Values(AddressCase{"127.0.0.1:2323", "127.0.0.1", "2323"},
                                           AddressCase{"[::1]:23", "::1", "23"},
                                           AddressCase{"localhost:0", "localhost", "0"},
                                           AddressCase{":2323", "127.0.0.1", "2323"},
                                           AddressCase{"127.0.0.1", nullptr, nullptr,
                                                       "the listen address needs a port, as in 127.0.0.1:2323: "
                                                       "127.0.0.1"},
                                           AddressCase{"127.0.0.1:telnet", nullptr, nullptr,
                                                       "the listen address needs a port number (0 to 65535), as in "
                                                       "127.0.0.1:2323: 127.0.0.1:telnet"},
                                           AddressCase{"127.0.0.1:99999", nullptr, nullptr,
                                                       "the listen address needs a port number (0 to 65535), as in "
                                                       "127.0.0.1:2323: 127.0.0.1:99999"}));

TEST(Listener, BindsLoopbackAndReportsThePort) {
  std::string error;
  const auto listener = Listener::open({"127.0.0.1", "0"}, error);
  ASSERT_TRUE(listener) << error;
  EXPECT_TRUE(listener->loopback());
  EXPECT_TRUE(listener->boundAddress().starts_with("127.0.0.1:"));
  EXPECT_NE(listener->boundAddress(), "127.0.0.1:0");
}

}  // namespace
}  // namespace lorvex::bbshost
