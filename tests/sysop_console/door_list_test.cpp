// Finding the running doors: in a log directory and the per-node folders in
// it, each asked for its status; and the table `bbshost list` prints.
#include "bbshost/console/door_list.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/console_server.h"
#include "bbshost/console/door_table.h"
#include "tests/sysop_console/console_harness.h"

namespace lorvex::bbshost::console {
namespace {

using testing::finishedPid;
using testing::ScratchDir;

// Console servers answering on a thread of their own, as their doors would
// while the test asks them.
class ServedConsoles {
 public:
  explicit ServedConsoles(std::vector<std::unique_ptr<ConsoleServer>> servers)
      : servers_(std::move(servers)), stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { serve(); }) {}
  ~ServedConsoles() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
    thread_.join();
  }
  ServedConsoles(const ServedConsoles&) = delete;
  ServedConsoles& operator=(const ServedConsoles&) = delete;

 private:
  void serve() {
    for (;;) {
      std::vector<pollfd> descriptors{{stop_.get(), POLLIN, 0}};
      for (const auto& server : servers_) descriptors.push_back({server->inputDescriptor(), POLLIN, 0});
      if (::poll(descriptors.data(), descriptors.size(), -1) < 0) continue;
      if (descriptors[0].revents != 0) return;
      for (std::size_t i = 0; i < servers_.size(); ++i) {
        if (descriptors[i + 1].revents != 0) servers_[i]->read();
      }
    }
  }

  std::vector<std::unique_ptr<ConsoleServer>> servers_;
  FileDescriptor stop_;
  std::thread thread_;
};

std::filesystem::path folder(const ScratchDir& logs, const std::string& name) {
  std::filesystem::create_directories(logs.path() / name);
  return logs.path() / name;
}

// The doors of node 1 and node 2 in their folders, one in the directory
// itself; not one two levels down, a stale socket, or a file of that name.
TEST(FindDoors, InTheDirectoryAndOneLevelDownEachWithItsStatus) {
  const ScratchDir logs;
  std::vector<std::unique_ptr<ConsoleServer>> servers;
  const auto top = consoleSocketPath(logs.path(), ::getpid());
  const auto node1 = consoleSocketPath(folder(logs, "node1"), ::getpid());
  const auto node2 = consoleSocketPath(folder(logs, "node2"), ::getpid());
  servers.push_back(std::make_unique<ConsoleServer>(top));
  servers.push_back(std::make_unique<ConsoleServer>(node1, DoorIdentity{1, "Jane Caller", "jane"}));
  servers.push_back(std::make_unique<ConsoleServer>(node2, DoorIdentity{2, "Bob", ""}));
  servers.push_back(std::make_unique<ConsoleServer>(consoleSocketPath(folder(logs, "node3/old"), ::getpid())));
  testing::leaveStaleSocket(consoleSocketPath(folder(logs, "node4"), finishedPid()));
  std::ofstream(consoleSocketPath(folder(logs, "node5"), 1)) << "not a socket";
  const std::time_t before = std::time(nullptr);
  const ServedConsoles served(std::move(servers));

  const std::vector<FoundDoor> doors = findDoors(logs.path());
  ASSERT_EQ(doors.size(), 3u);
  EXPECT_EQ(doors[0].socket, top);
  EXPECT_EQ(doors[1].socket, node1);
  EXPECT_EQ(doors[2].socket, node2);
  for (const FoundDoor& door : doors) ASSERT_TRUE(door.status) << door.socket;
  EXPECT_EQ(doors[1].status->door.node, 1);
  EXPECT_EQ(doors[1].status->door.caller, "Jane Caller");
  EXPECT_EQ(doors[1].status->door.alias, "jane");
  EXPECT_LE(doors[1].status->since, before);
  EXPECT_FALSE(doors[1].status->sysopAttached);
  EXPECT_EQ(doors[2].status->door.caller, "Bob");
  EXPECT_TRUE(findDoors(logs.path() / "missing").empty());
}

// A door that is busy still is one: it is listed, without what it did not say.
TEST(FindDoors, ADoorThatDoesNotAnswerIsListedAsSuch) {
  const ScratchDir logs;
  const ConsoleServer unserved(consoleSocketPath(logs.path(), ::getpid()));
  const DoorAnswer answer = askDoor(unserved.path(), std::chrono::milliseconds(50));
  EXPECT_TRUE(answer.listening);
  EXPECT_FALSE(answer.status);
  testing::leaveStaleSocket(logs.path() / "stale.sock");
  EXPECT_FALSE(askDoor(logs.path() / "stale.sock", std::chrono::milliseconds(50)).listening);
}

// Connections to socket that nobody accepts, as many as its queue takes.
std::vector<FileDescriptor> fillQueue(const std::filesystem::path& socket) {
  std::vector<FileDescriptor> queued;
  for (int i = 0; i < 64; ++i) {
    bool busy = false;
    std::string problem;
    FileDescriptor fd = connectToConsoleBy(socket, std::chrono::steady_clock::now(), busy, problem);
    if (!fd.valid()) break;
    queued.push_back(std::move(fd));
  }
  return queued;
}

// A door that accepts nobody (stopped) fills its queue of connections; the
// next to ask is told it is not answering when the time is up.
TEST(FindDoors, ADoorThatAcceptsNobodyIsNotWaitedFor) {
  const ScratchDir logs;
  ConsoleServer unserved(consoleSocketPath(logs.path(), ::getpid()));
  std::vector<FileDescriptor> queued = fillQueue(unserved.path());
  ASSERT_FALSE(queued.empty());
  auto asked = std::async(std::launch::async, [&] { return askDoor(unserved.path(), std::chrono::milliseconds(300)); });
  const bool answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(answered) << "still waiting to connect after 10 s";
  // Taking the queued connections lets a waiting connect through, so that the test ends.
  while (asked.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) unserved.read();
  const DoorAnswer answer = asked.get();
  EXPECT_TRUE(answer.listening);
  EXPECT_FALSE(answer.status);
}

class DoorTable : public ::testing::Test {
 protected:
  DoorTable() {
    const char* zone = std::getenv("TZ");
    if (zone != nullptr) zone_ = zone;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~DoorTable() override {
    if (zone_) {
      ::setenv("TZ", zone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  std::optional<std::string> zone_;
};

// 1766500000 is 2025-12-23 14:26:40 UTC.
TEST_F(DoorTable, ShowsNodeCallerSinceSysopAndSocket) {
  const std::vector<FoundDoor> doors = {
      {"/logs/node1/bbshost-41.sock", DoorStatus{{1, "Jane Caller", "jane"}, 1766500000, true, 1}},
      {"/logs/node12/bbshost-42.sock", DoorStatus{{12, "Bob", "Bob"}, 1766500000, false, 0}},
      {"/logs/bbshost-43.sock", DoorStatus{{0, "Ann\x1b[2J", ""}, 1766500000, false, 0}},
      {"/logs/node2/bbshost-44.sock", std::nullopt},
      // A folder another user made in a shared log directory: root lists its door too.
      {"/logs/n\x1b]0;x\a\x1b[6n/bbshost-45.sock", std::nullopt},
  };
  EXPECT_EQ(doorTable(doors, false),
            "NODE  CALLER              SINCE             SYSOP                 SOCKET\n"
            "1     Jane Caller (jane)  2025-12-23 14:26  attached, 1 watching  /logs/node1/bbshost-41.sock\n"
            "12    Bob                 2025-12-23 14:26  none                  /logs/node12/bbshost-42.sock\n"
            "-     Ann?[2J             2025-12-23 14:26  none                  /logs/bbshost-43.sock\n"
            "?     (not answering)                                             /logs/node2/bbshost-44.sock\n"
            "?     (not answering)                                             /logs/n?]0;x??[6n/bbshost-45.sock\n");
  EXPECT_EQ(doorTable({doors[1]}, true),
            "    NODE  CALLER  SINCE             SYSOP  SOCKET\n"
            "1)  12    Bob     2025-12-23 14:26  none   /logs/node12/bbshost-42.sock\n");
}

struct SafeCase {
  const char* label;
  std::string text;
  std::string shown;
};

void PrintTo(const SafeCase& c, std::ostream* out) { *out << c.label; }

class TerminalSafe : public ::testing::TestWithParam<SafeCase> {};

TEST_P(TerminalSafe, ShowsOnlyPrintableUtf8) { EXPECT_EQ(terminalSafe(GetParam().text), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalSafe,
    ::testing::Values(SafeCase{"Plain", "Jane O'Neil", "Jane O'Neil"}, SafeCase{"Accents", "René ½", "René ½"},
                      SafeCase{"Escape", "a\x1b]0;x\a", "a?]0;x?"}, SafeCase{"C1Csi", "a\xc2\x9b" "2J", "a?2J"},
                      SafeCase{"LoneByte", "a\x9b" "2J", "a?2J"}, SafeCase{"CutCharacter", "a\xc3", "a?"},
                      SafeCase{"Delete", "a\x7f", "a?"}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace lorvex::bbshost::console
