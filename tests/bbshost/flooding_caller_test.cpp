// bbshost under a hostile caller over loopback telnet: a flood of typing
// while the door pauses in MaftFade, a flood of window sizes. The sysop's
// ESC still ends the chat, and memory and the host log stay bounded.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"
#include "tests/bbshost/telnet_test_client.h"

namespace lorvex::bbshost::testing {
namespace {

using namespace std::chrono_literals;

// How long the caller floods before the sysop acts, and how much at most.
constexpr auto kFloodTime = 2s;
constexpr std::size_t kMostFlooded = std::size_t{32} << 20;
// A liveness bound, generous for the sanitizer builds: not a speed measurement.
constexpr auto kEscapeActsWithin = 5s;
// What the host's peak memory may grow by while the caller floods (the
// sanitizer build starts near 50 MB); unbounded, a flood took it past 250 MB.
constexpr std::size_t kGrowthBoundKb = 16 * 1024;

// The most memory the process has had resident, from /proc; 0 when unknown.
std::size_t peakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// A caller's client gone bad: sends the same bytes over and over as fast as
// the connection takes them, up to most bytes, reading (and dropping) what
// the host sends, in a thread of its own until stopped or the host closes.
class Flood {
 public:
  Flood(int socket, std::string unit, std::size_t most = kMostFlooded)
      : socket_(socket), unit_(std::move(unit)), most_(most), thread_([this] { run(); }) {}
  ~Flood() { stop(); }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::size_t sent() const { return sent_; }

 private:
  void run() {
    std::string block;
    while (block.size() < 64 * 1024) block += unit_;
    std::size_t at = 0;  // how much of the block has gone
    while (!stopping_ && sent_ < most_) {
      pollfd descriptor{socket_, POLLIN | POLLOUT, 0};
      if (::poll(&descriptor, 1, 50) < 0 || (descriptor.revents & (POLLERR | POLLHUP)) != 0) return;
      if ((descriptor.revents & POLLIN) != 0) {
        char buffer[16384];
        if (::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) == 0) return;
      }
      if ((descriptor.revents & POLLOUT) == 0) continue;
      const std::size_t size = std::min(block.size() - at, most_ - sent_);
      const ssize_t got = ::send(socket_, block.data() + at, size, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
      if (got <= 0) continue;
      sent_ += static_cast<std::size_t>(got);
      at = (at + static_cast<std::size_t>(got)) % block.size();
    }
  }

  int socket_;
  std::string unit_;
  std::size_t most_;
  std::atomic<bool> stopping_ = false;
  std::atomic<std::size_t> sent_ = 0;
  std::thread thread_;
};

// IAC SB NAWS columns rows IAC SE.
std::string windowSize(int columns, int rows) {
  const auto byte = [](int value) { return static_cast<char>(value); };
  return std::string{byte(255), byte(250), byte(31), byte(0), byte(columns), byte(0), byte(rows), byte(255), byte(240)};
}

class FloodingCaller : public HostFixture {
 protected:
  // Waits until the caller floods a while; what the host's peak memory was then.
  std::size_t floodAWhile(const Flood& flood) const {
    const auto until = std::chrono::steady_clock::now() + kFloodTime;
    while (std::chrono::steady_clock::now() < until && flood.sent() < kMostFlooded) {
      std::this_thread::sleep_for(50ms);
    }
    return peakMemoryKb(host_->pid());
  }
};

// The caller chose MaftFade itself (UserTypingMode, as the demo has it):
// every key it sends makes the door pause three times, so the caller sends
// far faster than the door takes keys.
TEST_F(FloodingCaller, TheSysopsEscapeEndsAMaftFadeChatUnderAFlood) {
  copyDemoHome();
  HostProcess& host = start({"--listen", "127.0.0.1:0", "--logs", home_.string()}, "lorvex");
  TelnetTestClient client(host.port(), "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(client.shows("[Guest Caller]"));
  client.type("\x06\x06\x06\x0f");  // Ctrl-F three times, then the help screen names the mode in white
  ASSERT_TRUE(client.waitFor([](const VtermScreen& screen) {
    const int row = screen.findRow("MaftFade)");
    return row != 0 && screen.cell(static_cast<int>(screen.rowText(row).find("MaftFade")) + 1, row).attribute == 0x0F;
  }));
  client.type("\r");
  ASSERT_TRUE(client.shows("[Guest Caller]"));

  const std::size_t before = peakMemoryKb(host.pid());
  Flood flood(client.socket(), "abcdefghijklmnopqrstuvwxyz");
  const std::size_t peakKb = floodAWhile(flood);
  const auto pressed = std::chrono::steady_clock::now();
  host.sysopTypes("\x1b");
  const std::optional<int> status = host.wait();
  const auto took = std::chrono::steady_clock::now() - pressed;
  flood.stop();
  EXPECT_EQ(status, kExitDone);
  EXPECT_LT(took, kEscapeActsWithin) << "the sysop's ESC waited behind " << flood.sent() << " bytes of the caller's";
  EXPECT_GT(before, 0u);
  EXPECT_LT(peakKb, before + kGrowthBoundKb) << flood.sent() << " bytes flooded";
  EXPECT_NE(homeFile("LORVEX.LOG").find("Chat with Guest Caller"), std::string::npos);
}

// Window sizes, one after another, changing every time: each is taken (the
// last one counts), the log counts them instead of writing each.
TEST_F(FloodingCaller, AFloodOfWindowSizesIsCountedInTheLog) {
  constexpr int kSizes = 30000;
  HostProcess& host = start({"--listen", "127.0.0.1:0"});
  TelnetTestClient client(host.port(), "XTERM", ansi::Charset::utf8);
  ASSERT_TRUE(client.shows("READY"));
  std::string sizes;
  for (int i = 0; i < kSizes; ++i) sizes += windowSize(100 + i % 2, 30);
  const std::size_t before = peakMemoryKb(host.pid());
  {
    Flood flood(client.socket(), sizes, sizes.size());
    while (flood.sent() < sizes.size()) std::this_thread::sleep_for(10ms);
  }
  client.type("z");
  ASSERT_TRUE(client.shows("Rz"));
  const std::size_t peakKb = peakMemoryKb(host.pid());
  host.sysopTypes("\x1b");
  ASSERT_EQ(host.wait(), kExitDone);
  EXPECT_GT(before, 0u);
  EXPECT_LT(peakKb, before + kGrowthBoundKb);

  // The client's own answer at the start, and every size of the flood.
  const std::regex counted("caller's window changed ([0-9]+) more times?; the last: caller's window: [0-9]+x[0-9]+");
  std::istringstream log(homeFile("BBSHOST.LOG"));
  long notes = 0;
  int lines = 0;
  for (std::string line; std::getline(log, line);) {
    std::smatch match;
    if (std::regex_search(line, match, counted)) {
      notes += std::stol(match[1].str());
      ++lines;
    } else if (line.find("caller's window: ") != std::string::npos) {
      ++notes;
      ++lines;
    }
  }
  EXPECT_EQ(notes, kSizes + 1);
  EXPECT_LT(lines, 20);
}

}  // namespace
}  // namespace lorvex::bbshost::testing
