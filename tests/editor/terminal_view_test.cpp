// What reaches the terminal: a whole frame, even where another program left
// the terminal non-blocking and it is full.
#include "editor/console/terminal_view.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ansi/cell_grid.h"
#include "editor/console/cursor_shape.h"
#include "editor/console/terminal_painter.h"

namespace lorvex::editor {
namespace {

// Generous: the sanitizer builds are slow, and nothing here is timed.
constexpr int kPatienceMs = 30'000;

// True while the thread is blocked in poll (x86-64: poll 7, ppoll 271).
bool waitingInPoll(pid_t thread) {
  std::ifstream syscall("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string number;
  return syscall >> number && (number == "7" || number == "271");
}

// Reads until count bytes came, or nothing more comes.
std::string readBytes(int fd, std::size_t count) {
  std::string bytes;
  char buffer[4096];
  pollfd entry{fd, POLLIN, 0};
  while (bytes.size() < count && ::poll(&entry, 1, kPatienceMs) > 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// The terminal's output is stopped (as a stalled link stops it) while a frame
// is shown: the frame arrives whole once the output runs again.
TEST(TerminalView, ANonBlockingTerminalThatIsFullGetsTheWholeFrame) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(0, ::openpty(&master, &slave, nullptr, nullptr, &size));
  termios mode{};
  ASSERT_EQ(0, ::tcgetattr(slave, &mode));
  ::cfmakeraw(&mode);
  ASSERT_EQ(0, ::tcsetattr(slave, TCSANOW, &mode));
  ASSERT_EQ(0, ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) | O_NONBLOCK));
  ASSERT_EQ(0, ::tcflow(slave, TCOOFF));

  ansi::CellGrid screen;
  for (const char c : std::string_view("Screen 1")) screen.put(static_cast<std::uint8_t>(c));
  std::atomic<pid_t> writer = 0;
  std::atomic<bool> shown = false;
  std::thread showing([&] {
    writer = ::gettid();
    TerminalView(slave, ansi::Charset::utf8).show(screen, kCursorNormal);
    shown = true;
  });
  while (!shown && (writer == 0 || !waitingInPoll(writer))) std::this_thread::yield();
  ASSERT_EQ(0, ::tcflow(slave, TCOON));
  showing.join();

  const std::string frame = TerminalPainter(ansi::Charset::utf8).paint(screen, kCursorNormal);
  EXPECT_EQ(frame, readBytes(master, frame.size()));
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace lorvex::editor
