// The session's wait keeps its descriptors in an epoll set; what it reports
// must be what poll reports for the same descriptors, entry by entry.
#include "bbshost/session/descriptor_wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace lorvex::bbshost {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct SocketPair {
  SocketPair() {
    std::array<int, 2> fds{};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds.data()), 0);
    near = FileDescriptor(fds[0]);
    far = FileDescriptor(fds[1]);
  }
  void send(const char* text) const { ASSERT_GT(::write(far.get(), text, std::char_traits<char>::length(text)), 0); }
  void drain() const {
    char buffer[64];
    ASSERT_GT(::read(near.get(), buffer, sizeof buffer), 0);
  }
  FileDescriptor near;
  FileDescriptor far;
};

std::string shown(const std::vector<pollfd>& descriptors) {
  std::string text;
  for (const pollfd& descriptor : descriptors) {
    text += std::to_string(descriptor.fd) + ":" + std::to_string(descriptor.revents) + " ";
  }
  return text;
}

// Waits with the wait under test and with poll on a copy; both must agree.
void expectAsPoll(DescriptorWait& wait, std::vector<pollfd> descriptors, int expectedReady) {
  std::vector<pollfd> polled = descriptors;
  const int ready = wait.wait(descriptors, Clock::now());
  const int pollReady = ::poll(polled.data(), polled.size(), 0);
  EXPECT_EQ(ready, pollReady) << shown(descriptors) << "against poll's " << shown(polled);
  EXPECT_EQ(shown(descriptors), shown(polled));
  EXPECT_EQ(ready, expectedReady);
}

TEST(DescriptorWait, EachEntryGetsWhatPollWouldGiveIt) {
  DescriptorWait wait;
  const SocketPair pair;
  const int fd = pair.near.get();
  // A socket read and written is named twice; a negative fd is left out.
  const std::vector<pollfd> watched = {{fd, POLLIN, 0}, {fd, POLLOUT, 0}, {-1, POLLIN, 0}, {fd, POLLRDHUP, 0}};
  expectAsPoll(wait, watched, 1);
  pair.send("x");
  expectAsPoll(wait, watched, 2);
  pair.drain();
  expectAsPoll(wait, watched, 1);
  ::shutdown(pair.far.get(), SHUT_WR);
  expectAsPoll(wait, watched, 3);
}

TEST(DescriptorWait, FollowsTheSetAsItChanges) {
  DescriptorWait wait;
  const SocketPair a;
  const SocketPair b;
  const pollfd readA{a.near.get(), POLLIN, 0};
  const pollfd readB{b.near.get(), POLLIN, 0};
  expectAsPoll(wait, {readA, readB}, 0);
  a.send("x");
  expectAsPoll(wait, {readB}, 0);
  expectAsPoll(wait, {readA, readB}, 1);
  a.drain();
  b.send("y");
  expectAsPoll(wait, {readA}, 0);
  expectAsPoll(wait, {readB, readA}, 1);
  expectAsPoll(wait, {{b.near.get(), POLLOUT, 0}}, 1);
}

TEST(DescriptorWait, DescriptorsEpollCannotWatchAreWaitedOnAsPollDoes) {
  DescriptorWait wait;
  const SocketPair pair;
  const FileDescriptor null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const auto path = std::filesystem::temp_directory_path() / ("descriptor_wait_" + std::to_string(::getpid()));
  const FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  std::filesystem::remove(path);
  ASSERT_TRUE(null.valid() && file.valid());
  const pollfd readSocket{pair.near.get(), POLLIN, 0};
  expectAsPoll(wait, {readSocket, {null.get(), POLLIN, 0}, {file.get(), POLLIN | POLLOUT, 0}}, 2);
  pair.send("x");
  expectAsPoll(wait, {readSocket, {null.get(), POLLIN, 0}}, 2);
  // Without them the socket is watched by epoll again.
  expectAsPoll(wait, {readSocket}, 1);
  pair.drain();
  expectAsPoll(wait, {readSocket}, 0);
  // Polled, the wait still lasts until its deadline.
  std::vector<pollfd> quiet = {readSocket, {file.get(), 0, 0}};
  const auto deadline = Clock::now() + 30ms;
  EXPECT_EQ(wait.wait(quiet, deadline), 0);
  EXPECT_GE(Clock::now(), deadline);
}

// The timer is set again only when a deadline comes sooner than the one it
// is set for; firing for a deadline that moved later, it must not end the wait.
TEST(DescriptorWait, ReturnsNothingReadyOnlyOnceTheDeadlineHasCome) {
  DescriptorWait wait;
  const SocketPair pair;
  std::array<pollfd, 1> watched{{{pair.near.get(), POLLIN, 0}}};
  const auto readyWith = [&](std::optional<Clock::time_point> deadline) {
    pair.send("x");
    EXPECT_EQ(wait.wait(watched, deadline), 1);
    EXPECT_EQ(watched[0].revents, POLLIN);
    pair.drain();
  };
  const auto timesOutAt = [&](Clock::time_point deadline) {
    EXPECT_EQ(wait.wait(watched, deadline), 0);
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_EQ(watched[0].revents, 0);
  };
  readyWith(Clock::now() + 30ms);
  timesOutAt(Clock::now() + 120ms);  // later than the timer was set for
  const auto far = Clock::now() + 3s;
  readyWith(far);
  timesOutAt(Clock::now() + 20ms);  // sooner
  EXPECT_LT(Clock::now(), far);
  timesOutAt(Clock::now() - 1s);  // already passed
  readyWith(Clock::now() + 20ms);
  // No deadline: the timer still set for the last one does not end the wait.
  std::thread late([&] {
    std::this_thread::sleep_for(100ms);
    pair.send("y");
  });
  EXPECT_EQ(wait.wait(watched, std::nullopt), 1);
  EXPECT_EQ(watched[0].revents, POLLIN);
  late.join();
}

}  // namespace
}  // namespace lorvex::bbshost
