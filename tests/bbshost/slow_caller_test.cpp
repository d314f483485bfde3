// A caller who reads slowly, or not at all: what is held for it stays under
// the cap, and once it catches up its terminal shows the current screen.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bbshost/terminal/output_queue.h"
#include "bbshost/session/session.h"
#include "bbshost/caller/telnet_link.h"
#include "host/pex_startup.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost {
namespace {

// Two ends of a connection whose buffers are small, so they fill at once.
struct TightPair {
  TightPair() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const int small = 4096;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    host = FileDescriptor(ends[0]);
    caller = FileDescriptor(ends[1]);
  }
  // Everything the caller's end can read now.
  std::string drain() const {
    std::string all;
    char buffer[65536];
    for (ssize_t got; (got = ::recv(caller.get(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
      all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
  }
  FileDescriptor host;
  FileDescriptor caller;
};

std::string chunk(char letter, std::size_t size) { return "<" + std::string(size, letter) + ">"; }

TEST(OutputQueueTest, KeepsAWriteBegunAndDropsTheRestPastTheCap) {
  TightPair pair;
  OutputQueue queue(WriteKind::socket, 100'000);
  ASSERT_TRUE(queue.write(pair.host.get(), chunk('a', 60'000)));
  ASSERT_TRUE(queue.write(pair.host.get(), chunk('b', 30'000)));
  ASSERT_TRUE(queue.write(pair.host.get(), chunk('c', 30'000)));  // past the cap
  ASSERT_TRUE(queue.write(pair.host.get(), chunk('d', 10)));      // dropped while behind
  EXPECT_LE(queue.heldBytes(), 100'000U);
  EXPECT_TRUE(queue.holding());
  std::string received;
  while (queue.holding() && !queue.takeCaughtUp()) {
    received += pair.drain();
    ASSERT_TRUE(queue.writeHeld(pair.host.get()));
  }
  received += pair.drain();
  // The first write whole, nothing of the others: no sequence cut in two.
  EXPECT_TRUE(received == chunk('a', 60'000)) << received.size() << " bytes received";
  EXPECT_EQ(queue.droppedBytes(), 2 * chunk('b', 30'000).size() + chunk('d', 10).size());
}

// The door paints screen after screen while the caller reads nothing.
TEST(SlowCaller, GetsTheCurrentScreenOnceItCatchesUp) {
  TightPair pair;
  TelnetLink link(std::move(pair.host), CharsetChoice::cp437, TelnetOrigin::inherited);
  std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-slow-XXXXXX").string();
  const std::filesystem::path directory = ::mkdtemp(pattern.data());
  SessionSetup setup;
  setup.homeDir = setup.logDir = directory.string() + "/";
  setup.remoteCharset = ansi::Charset::cp437;
  testing::RecordingEndpoint sysop;
  Session session(setup, SessionPorts{sysop, &link, nullptr, {}, {}});
  testing::VtermScreen callerScreen(ansi::Charset::cp437);
  std::size_t mostHeld = 0;
  runPex(&session.api(), 0, nullptr, [&](Host& host, const std::vector<std::string>&) {
    // Enough full screens to pass the cap; the sysop's screen stays out of it.
    host.HostLocalOutput(false);
    for (int screen = 0; screen < 160; ++screen) {
      host.HostSetColor(static_cast<std::uint8_t>(1 + screen % 15));
      host.HostPrint("\f");
      for (int row = 1; row <= 24; ++row) host.HostPrintText(std::string(80, static_cast<char>('A' + screen % 26)));
      host.HostPollKey();
      mostHeld = std::max(mostHeld, link.heldBytes());
    }
    for (int round = 0; round < 100'000 && (link.heldBytes() != 0 || !testing::describeDifferences(
                                                callerScreen, session.remote()->screen(), ansi::Charset::cp437).empty());
         ++round) {
      callerScreen.feed(pair.drain());
      host.HostPollKey();
    }
    return 0;
  });
  EXPECT_LE(mostHeld, kHeldOutputCap);
  EXPECT_GT(link.droppedBytes(), 0U);
  EXPECT_EQ(testing::describeDifferences(callerScreen, session.remote()->screen(), ansi::Charset::cp437), "");
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace lorvex::bbshost
