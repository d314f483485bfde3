// A second sysop who watches: the same screen as the sysop's, cell by cell,
// no keyboard, and a stalled watcher holds up nobody.
#include <gtest/gtest.h>
#include <unistd.h>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/console_server.h"
#include "bbshost/terminal/screen_encoder.h"
#include "tests/sysop_console/console_harness.h"

namespace lorvex::bbshost::console {
namespace {

using bbshost::testing::describeDifferences;
using bbshost::testing::VtermScreen;
using testing::AttachProcess;
using testing::LocalSide;
using testing::pumpUntil;
using testing::RawConnection;
using testing::ScratchDir;

constexpr auto kUtf8 = ansi::Charset::utf8;

bool shows(const AttachProcess& client, const LocalSide& side) {
  return describeDifferences(client.screen(), side.screen(), kUtf8).empty();
}

class ConsoleWatch : public ::testing::Test {
 protected:
  ScratchDir logs_;
  LocalSide side_{consoleSocketPath(logs_.path(), ::getpid())};
};

// The watcher comes while the sysop chats, sees what the sysop sees as it
// changes, types in vain, and leaves with Ctrl-]; the sysop keeps the keyboard.
TEST_F(ConsoleWatch, AWatcherSeesEveryCellAndCannotType) {
  testing::paintSample(side_.screen(), "before the watcher");
  AttachProcess sysop(side_.server().path(), kUtf8);
  ASSERT_TRUE(pumpUntil(&side_, {&sysop}, [&] { return shows(sysop, side_); }));
  AttachProcess watcher(side_.server().path(), kUtf8, std::nullopt, AttachMode::watch);
  ASSERT_TRUE(pumpUntil(&side_, {&sysop, &watcher},
                        [&] { return shows(watcher, side_) && side_.server().watchers() == 1; }))
      << describeDifferences(watcher.screen(), side_.screen(), kUtf8);
  EXPECT_TRUE(side_.server().attached());

  testing::paintSample(side_.screen(), "as it happens");
  side_.flush();
  ASSERT_TRUE(pumpUntil(&side_, {&sysop, &watcher}, [&] { return shows(watcher, side_) && shows(sysop, side_); }));

  watcher.type("typed by the watcher\r\x1b[A");
  watcher.type("\x1d");
  ASSERT_TRUE(pumpUntil(&side_, {&sysop, &watcher}, [&] { return watcher.ended() && side_.server().watchers() == 0; }));
  EXPECT_EQ(watcher.exitStatus(), 0);
  EXPECT_NE(watcher.transcript().find("stopped watching; the door goes on."), std::string::npos) << watcher.transcript();
  sysop.type("s");
  ASSERT_TRUE(pumpUntil(&side_, {&sysop}, [&] { return !side_.keys().empty(); }));
  EXPECT_EQ(side_.keys(), "s");
  EXPECT_TRUE(side_.server().attached());
}

// A hand-made watcher that sends keys anyway is not heard; one that comes
// while nobody is attached gets the screen too, in its own character set.
TEST_F(ConsoleWatch, AWatchersBytesReachNobody) {
  const RawConnection watcher(side_.server().path());
  watcher.send(greetingLine(ansi::Charset::cp437, ConsoleRole::watcher) + "keys");
  side_.serve();
  EXPECT_EQ(watcher.readLine(), "OK");
  EXPECT_EQ(side_.charset(), ansi::Charset::cp437);
  EXPECT_EQ(side_.repaints(), 1);
  watcher.send("more keys\x1b[A");
  ASSERT_TRUE(pumpUntil(&side_, {}, [&] { return side_.server().pendingBytes() == 0; }));
  side_.serve();
  EXPECT_EQ(side_.keys(), "");
  EXPECT_FALSE(side_.server().attached());
  EXPECT_EQ(side_.server().watchers(), 1);
}

struct RefusalCase {
  const char* label;
  ConsoleRole role;
  ansi::Charset charset;
  const char* reply;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class ConsoleRefusal : public ConsoleWatch, public ::testing::WithParamInterface<RefusalCase> {};

// With a UTF-8 sysop attached.
TEST_P(ConsoleRefusal, SaysWhyAndLeavesTheSysopAlone) {
  const RawConnection sysop(side_.server().path());
  sysop.send(greetingLine(kUtf8));
  side_.serve();
  ASSERT_EQ(sysop.readLine(), "OK");
  const RawConnection other(side_.server().path());
  other.send(greetingLine(GetParam().charset, GetParam().role));
  side_.serve();
  EXPECT_EQ(other.readLine(), GetParam().reply);
  EXPECT_TRUE(side_.server().attached());
  EXPECT_EQ(side_.server().watchers(), 0);
  EXPECT_EQ(side_.charset(), kUtf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleRefusal,
    ::testing::Values(RefusalCase{"SecondSysop", ConsoleRole::sysop, kUtf8,
                                  "NO Another sysop is attached to this door. To watch, attach with --watch."},
                      RefusalCase{"WatcherOfAnotherCharset", ConsoleRole::watcher, ansi::Charset::cp437,
                                  "NO This door's console is in UTF-8 and this terminal takes code page 437: watch "
                                  "from a terminal like the sysop's."}),
    [](const auto& test) { return std::string(test.param.label); });

// Every cell different from the last screen: the longest updates there are.
void scramble(ansi::CellGrid& grid, int round) {
  grid.moveTo(1, 1);
  for (int cell = 0; cell < ansi::kColumns * ansi::kRows - 1; ++cell) {
    grid.setAttribute(static_cast<std::uint8_t>((cell + round) % 0x7F + 1));
    grid.put(static_cast<std::uint8_t>('A' + (cell + round) % 26));
  }
}

// A watcher that stops reading (Scroll Lock, a stalled SSH) costs at most
// the cap, while the sysop gets every screen as it comes; once it reads
// again it is painted afresh and shows the latest screen.
TEST_F(ConsoleWatch, AStalledWatcherIsCappedAndHoldsUpNobody) {
  const RawConnection sysop(side_.server().path());
  sysop.send(greetingLine(kUtf8));
  side_.serve();
  ASSERT_EQ(sysop.readLine(), "OK");
  const RawConnection watcher(side_.server().path());
  watcher.send(greetingLine(kUtf8, ConsoleRole::watcher));
  side_.serve();
  ASSERT_EQ(watcher.readLine(), "OK");
  VtermScreen sysopTerminal(kUtf8);
  bool ended = false;
  sysopTerminal.feed(sysop.readWaiting(ended));

  ansi::CellGrid first;
  ansi::CellGrid second;
  scramble(first, 1);
  scramble(second, 2);
  ScreenEncoder encoder(kUtf8);
  encoder.update(first);
  const std::string toSecond = encoder.update(second);
  const std::string toFirst = encoder.update(first);
  side_.screen() = first;
  side_.flush();
  // The sysop reads as the output comes; the watcher reads nothing.
  for (std::size_t offered = 0; offered < 2 * kConsoleBacklogCap; offered += toSecond.size() + toFirst.size()) {
    side_.server().send(toSecond);
    side_.server().send(toFirst);
    ASSERT_LE(side_.server().pendingBytes(), kConsoleBacklogCap);
    ASSERT_TRUE(pumpUntil(&side_, {}, [&] {
      sysopTerminal.feed(sysop.readWaiting(ended));
      return describeDifferences(sysopTerminal, first, kUtf8).empty();
    }));
  }
  scramble(side_.screen(), 3);
  side_.flush();

  VtermScreen watcherTerminal(kUtf8);
  std::string watcherBytes;
  ASSERT_TRUE(pumpUntil(&side_, {}, [&] {
    const std::string bytes = watcher.readWaiting(ended);
    watcherBytes += bytes;
    watcherTerminal.feed(bytes);
    sysopTerminal.feed(sysop.readWaiting(ended));
    return describeDifferences(watcherTerminal, side_.screen(), kUtf8).empty() &&
           describeDifferences(sysopTerminal, side_.screen(), kUtf8).empty() && side_.server().pendingBytes() == 0;
  }));
  EXPECT_FALSE(ended);
  EXPECT_EQ(side_.server().watchers(), 1);
  // What it missed was dropped, not kept: CAN, then a screen painted afresh.
  EXPECT_NE(watcherBytes.find('\x18'), std::string::npos);
  EXPECT_LT(watcherBytes.size(), 2 * kConsoleBacklogCap);
}

}  // namespace
}  // namespace lorvex::bbshost::console
