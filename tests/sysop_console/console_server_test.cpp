// The console server at the socket level: its file, who may attach, the
// greeting, and a sysop's terminal that cannot keep up.
#include "bbshost/console/console_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bbshost/console/console_protocol.h"
#include "tests/sysop_console/console_harness.h"

namespace lorvex::bbshost::console {
namespace {

using testing::LocalSide;
using testing::RawConnection;
using testing::ScratchDir;

std::filesystem::path socketIn(const ScratchDir& logs) { return consoleSocketPath(logs.path(), ::getpid()); }

TEST(ConsoleServer, TheSocketIsTheHostUsersAloneAndGoesWithTheHost) {
  ScratchDir logs;
  const auto path = socketIn(logs);
  EXPECT_EQ(path.filename(), "bbshost-" + std::to_string(::getpid()) + ".sock");
  {
    const ConsoleServer server(path);
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

struct PathCase {
  const char* label;
  // Puts something at the path; what it leaves for afterwards (a live host) is kept.
  std::function<std::shared_ptr<void>(const std::filesystem::path&)> prepare;
  bool opens;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.label; }

const PathCase kPathCases[] = {
    {"Nothing", [](const auto&) { return nullptr; }, true},
    {"StaleSocket", [](const auto& path) { testing::leaveStaleSocket(path); return nullptr; }, true},
    {"RegularFile", [](const auto& path) { std::ofstream(path) << "keep me"; return nullptr; }, false},
    {"Symlink",
     [](const auto& path) {
       std::filesystem::create_symlink("/nonexistent-target", path);
       return nullptr;
     },
     false},
    {"LiveHost", [](const auto& path) { return std::static_pointer_cast<void>(std::make_shared<ConsoleServer>(path)); },
     false},
};

class ExistingPathTest : public ::testing::TestWithParam<PathCase> {};

INSTANTIATE_TEST_SUITE_P(Paths, ExistingPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& test) { return std::string(test.param.label); });

// Only a stale socket of this user is replaced; anything else is left as it is.
TEST_P(ExistingPathTest, OnlyAStaleSocketIsReplaced) {
  ScratchDir logs;
  const auto path = socketIn(logs);
  const auto kept = GetParam().prepare(path);
  const auto before = std::filesystem::symlink_status(path).type();
  if (GetParam().opens) {
    const ConsoleServer server(path);
    RawConnection connection(path);
    EXPECT_GE(connection.fd(), 0);
  } else {
    EXPECT_THROW(ConsoleServer{path}, std::runtime_error);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
  }
}

// The sysop reads the limit and what to do: the path comes from --logs.
TEST(ConsoleServer, APathTooLongForASocketIsRefusedWithTheReason) {
  ScratchDir logs;
  const std::filesystem::path path = logs.path() / std::string(120, 'x');
  try {
    const ConsoleServer server(path);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "sysop console " + path.string() +
                                             ": the path is too long for a socket (at most 107 bytes); choose a log "
                                             "directory with a shorter path (--logs names it)");
  }
}

struct GreetingCase {
  const char* label;
  std::string sent;
  std::string reply;
  std::optional<ansi::Charset> charset;
  std::string keys;
};

void PrintTo(const GreetingCase& c, std::ostream* out) { *out << c.label; }

const GreetingCase kGreetings[] = {
    {"Utf8", "LORVEX-CONSOLE 1 utf8\n", "OK", ansi::Charset::utf8, ""},
    {"Cp437", "LORVEX-CONSOLE 1 cp437\n", "OK", ansi::Charset::cp437, ""},
    {"KeysRightAfter", "LORVEX-CONSOLE 1 utf8\nhello", "OK", ansi::Charset::utf8, "hello"},
    {"OtherVersion", "LORVEX-CONSOLE 2 utf8\n", "NO That is not a console client.", std::nullopt, ""},
    {"NotAGreeting", "GET / HTTP/1.0\n", "NO That is not a console client.", std::nullopt, ""},
};

class GreetingTest : public ::testing::TestWithParam<GreetingCase> {};

INSTANTIATE_TEST_SUITE_P(Greetings, GreetingTest, ::testing::ValuesIn(kGreetings),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_P(GreetingTest, TheFirstLineDecides) {
  ScratchDir logs;
  ConsoleServer server(socketIn(logs));
  const RawConnection connection(server.path());
  connection.send(GetParam().sent);
  const EndpointInput input = server.read();
  EXPECT_EQ(connection.readLine(), GetParam().reply);
  EXPECT_EQ(input.charset, GetParam().charset);
  EXPECT_EQ(input.repaint, GetParam().charset.has_value());
  EXPECT_EQ(input.bytes, GetParam().keys);
  EXPECT_EQ(server.attached(), GetParam().charset.has_value());
  EXPECT_FALSE(input.closed);
}

// A connection that never greets does not keep the sysop out.
TEST(ConsoleServer, ASilentConnectionGivesWayToTheSysop) {
  ScratchDir logs;
  ConsoleServer server(socketIn(logs));
  const RawConnection silent(server.path());
  server.read();
  const RawConnection sysop(server.path());
  sysop.send(greetingLine(ansi::Charset::utf8));
  server.read();
  EXPECT_EQ(sysop.readLine(), "OK");
  EXPECT_TRUE(server.attached());
  EXPECT_EQ(silent.readLine(), std::nullopt);
}

// Every descriptor the process may open taken, under an open files limit
// lowered for the while; both are given back when it goes.
class DescriptorsUsedUp {
 public:
  DescriptorsUsedUp() {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = std::min<rlim_t>(256, before_.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
      taken_.emplace_back(fd);
    }
  }
  ~DescriptorsUsedUp() {
    taken_.clear();
    ::setrlimit(RLIMIT_NOFILE, &before_);
  }
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

 private:
  rlimit before_{};
  std::vector<FileDescriptor> taken_;
};

// A terminal the door has no descriptor for is told why and let go: left in
// the listener's queue it would keep the door's wait waking for nothing, and
// the sysop would look at a blank screen.
TEST(ConsoleServer, ATerminalPastTheOpenFilesLimitIsToldWhy) {
  ScratchDir logs;
  ConsoleServer server(socketIn(logs));
  const RawConnection refused(server.path());
  refused.send(greetingLine(ansi::Charset::utf8));
  {
    const DescriptorsUsedUp usedUp;
    server.read();
  }
  const std::optional<std::string> line = refused.readLine();
  ASSERT_TRUE(line.has_value()) << "the terminal was left waiting";
  EXPECT_EQ(parseReply(*line).reason,
            "The door has no file descriptor left for another terminal: raise its open files limit (ulimit -n).");
  EXPECT_EQ(refused.readLine(), std::nullopt);
  EXPECT_FALSE(server.attached());

  const RawConnection sysop(server.path());
  sysop.send(greetingLine(ansi::Charset::utf8));
  server.read();
  EXPECT_EQ(sysop.readLine(), "OK") << "descriptors back, a terminal comes in";
}

TEST(ConsoleServer, ADetachedSysopsOutputIsNotKept) {
  ScratchDir logs;
  ConsoleServer server(socketIn(logs));
  {
    const RawConnection sysop(server.path());
    sysop.send(greetingLine(ansi::Charset::utf8));
    server.read();
    ASSERT_TRUE(server.attached());
  }
  const EndpointInput input = server.read();
  EXPECT_FALSE(server.attached());
  EXPECT_FALSE(input.closed);
  EXPECT_TRUE(server.send(std::string(4096, 'x')));
  EXPECT_EQ(server.pendingBytes(), 0u);
}

// Every cell different from the last screen: the longest updates there are.
void scramble(ansi::CellGrid& grid, int round) {
  grid.moveTo(1, 1);
  for (int cell = 0; cell < ansi::kColumns * ansi::kRows - 1; ++cell) {
    grid.setAttribute(static_cast<std::uint8_t>((cell + round) % 0x7F + 1));
    grid.put(static_cast<std::uint8_t>('A' + (cell + round) % 26));
  }
}

// A terminal that stops reading costs at most the cap; once it reads again
// it is painted afresh, once, and shows the door's latest screen.
TEST(ConsoleServer, ASlowConsoleIsCappedAndRepaintedWhenItCatchesUp) {
  ScratchDir logs;
  LocalSide side(socketIn(logs));
  const RawConnection sysop(side.server().path());
  sysop.send(greetingLine(ansi::Charset::utf8));
  side.serve();
  ASSERT_EQ(sysop.readLine(), "OK");
  ASSERT_EQ(side.repaints(), 1);

  // The door repaints between two busy screens, far more than the socket
  // and the cap hold together; the bytes are made once, as encoding under
  // the sanitizers is slow.
  ansi::CellGrid first;
  ansi::CellGrid second;
  scramble(first, 1);
  scramble(second, 2);
  ScreenEncoder encoder(ansi::Charset::utf8);
  encoder.update(first);
  const std::string toSecond = encoder.update(second);
  const std::string toFirst = encoder.update(first);
  side.screen() = first;
  side.flush();
  for (std::size_t offered = 0; offered < 4 * kConsoleBacklogCap; offered += toSecond.size() + toFirst.size()) {
    side.server().send(toSecond);
    side.server().send(toFirst);
    ASSERT_LE(side.server().pendingBytes(), kConsoleBacklogCap);
  }
  scramble(side.screen(), 3);
  side.flush();

  bbshost::testing::VtermScreen terminal(ansi::Charset::utf8);
  ASSERT_TRUE(testing::pumpUntil(&side, {}, [&] {
    bool ended = false;
    terminal.feed(sysop.readWaiting(ended));
    return bbshost::testing::describeDifferences(terminal, side.screen(), ansi::Charset::utf8).empty() &&
           side.server().pendingBytes() == 0;
  }));
  EXPECT_EQ(side.repaints(), 2);
}

}  // namespace
}  // namespace lorvex::bbshost::console
