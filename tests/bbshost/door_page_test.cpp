// bbshost as a stdio door whose sysop is away: the page on the caller's
// bottom row, the page command and what it is told, a sysop who attaches in
// time or none; finding the doors, choosing one, and a second sysop who
// watches. The pseudo-terminal of each door is its caller's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

using namespace std::chrono_literals;

// What a shell would act on, in the caller's name: it must arrive as it is.
const std::string kCallerName = "Jane \"JJ\" O'Neil $(touch pwned) `id`";

class DoorPage : public HostFixture {
 protected:
  // A DOOR32.SYS of a stdio door (handle -1) in folder, for the caller on node.
  void writeDropFile(const std::filesystem::path& folder, const std::string& caller, int node) const {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "DOOR32.SYS") << "2\r\n-1\r\n38400\r\nTest BBS 1.0\r\n12\r\n"
                                         << caller << "\r\njj\r\n30\r\n45\r\n1\r\n" << node << "\r\n";
  }
  // A door of its own, for the caller on node, logging in home/nodeN.
  std::unique_ptr<HostProcess> startNode(int node, const std::string& caller) const {
    const auto folder = home_ / ("node" + std::to_string(node));
    writeDropFile(folder, caller, node);
    return std::make_unique<HostProcess>(std::vector<std::string>{
        "--home", home_.string(), "--pex-dir", BBSHOST_TEST_PEX_DIR, "--dropfile", folder.string(), "--logs",
        folder.string(), "echo"});
  }
  std::filesystem::path consoleSocket(const PtyProcess& door, const std::filesystem::path& logs) const {
    return logs / ("bbshost-" + std::to_string(door.pid()) + ".sock");
  }
  static bool appears(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(file)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  static std::string bottomRow(const VtermScreen& screen) { return screen.rowText(25); }
  // A page command that writes the variables named to the file it is given.
  std::filesystem::path pageScript(const std::string& variables) const {
    const auto script = home_ / "page.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                             "printenv " << variables << " > \"$1.part\"\n"
                             "mv \"$1.part\" \"$1\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }
};

// The page command writes what it was told to a file; the sysop runs the
// attach command it was given, word for word, and the caller's row is the
// door's again.
TEST_F(DoorPage, ThePageCommandIsToldWhoCallsAndTheNoticeGoesWhenTheSysopAttaches) {
  writeDropFile(home_, kCallerName, 3);
  const auto script = pageScript("LORVEX_CALLER LORVEX_ALIAS LORVEX_NODE LORVEX_BBS LORVEX_ATTACH");
  const auto told = home_ / "told page.txt";
  HostProcess& caller = start({"--dropfile", home_.string(), "--logs", home_.string(), "--bbs-name", "Nite Owl BBS",
                               "--page-command", script.string(), "--page-arg", told.string()});
  ASSERT_TRUE(caller.localShows("READY")) << caller.localOutput();
  ASSERT_TRUE(caller.localShows("Paging the sysop, please wait... 0:0"));
  ASSERT_TRUE(appears(told));
  std::ifstream file(told);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  const std::string attach = std::filesystem::canonical(BBSHOST_BINARY).string() + " attach " +
                             consoleSocket(caller, home_).string();
  EXPECT_EQ(lines, (std::vector<std::string>{kCallerName, "jj", "3", "Nite Owl BBS", attach}));
  EXPECT_FALSE(std::filesystem::exists(home_ / "pwned"));

  PtyProcess sysop(PtyStart{"/bin/sh", {"-c", lines.back()}, {{"LANG", "C.UTF-8"}}, {}});
  EXPECT_TRUE(sysop.shows("READY"));
  ASSERT_TRUE(caller.waitForLocal([](const VtermScreen& screen, const std::string&) {
    return bottomRow(screen).find_first_not_of(' ') == std::string::npos;
  })) << bottomRow(caller.localScreen());
  EXPECT_EQ(bottomRow(sysop.screen()).find("Paging"), std::string::npos);
  sysop.types("\x1b");
  EXPECT_EQ(caller.wait(), kExitDone);
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("paging the sysop as long as it takes: " + script.string() + " '" + told.string() + "'"),
            std::string::npos) << log;
  EXPECT_NE(log.find("page command " + script.string() + " done"), std::string::npos) << log;
  EXPECT_NE(log.find("a sysop attached after 0:"), std::string::npos) << log;
}

// A door whose logs are named from where it runs: the command it hands on,
// and the one in its log, join it from any other directory.
TEST_F(DoorPage, TheAttachCommandWorksFromAnywhere) {
  const auto script = pageScript("LORVEX_SOCKET LORVEX_ATTACH");
  const auto told = home_ / "told.txt";
  PtyProcess caller(
      PtyStart{.program = BBSHOST_BINARY,
               .arguments = {"--stdio", "--home", ".", "--pex-dir", BBSHOST_TEST_PEX_DIR, "--logs", "node1",
                             "--page-command", script.string(), "--page-arg", told.string(), "echo"},
               .environment = {{"LANG", "C.UTF-8"}},
               .inherited = {},
               .directory = home_});
  ASSERT_TRUE(caller.shows("READY")) << caller.output();
  ASSERT_TRUE(appears(told));
  std::ifstream file(told);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  const std::string socket = consoleSocket(caller, std::filesystem::canonical(home_) / "node1").string();
  const std::string attach = std::filesystem::canonical(BBSHOST_BINARY).string() + " attach " + socket;
  EXPECT_EQ(lines, (std::vector<std::string>{socket, attach}));
  std::ifstream hostLog(home_ / "node1" / "BBSHOST.LOG");
  const std::string log((std::istreambuf_iterator<char>(hostLog)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sysop console: bbshost attach " + socket + "\n"), std::string::npos) << log;

  ASSERT_FALSE(lines.empty());
  PtyProcess sysop(PtyStart{"/bin/sh", {"-c", lines.back()}, {{"LANG", "C.UTF-8"}}, {}});
  EXPECT_TRUE(sysop.shows("READY")) << sysop.output();
  sysop.types("\x1b");
  EXPECT_EQ(caller.wait(), kExitDone);
}

// Nobody comes within the time: the caller reads why, the door shuts down
// as on a hang-up, and the BBS reads the status.
TEST_F(DoorPage, NobodyComesInTime) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string(), "--page-minutes", "0.02", "--page-command",
                               "lorvex-no-such-pager"});
  ASSERT_TRUE(caller.localShows("READY"));
  ASSERT_TRUE(caller.localShows("Sorry, the sysop is not available right now. Please try again later."));
  EXPECT_EQ(caller.wait(), kExitSysopAway);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "end"}));
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("page command failed: cannot run lorvex-no-such-pager: No such file or directory"),
            std::string::npos) << log;
  EXPECT_NE(log.find("nobody attached within 0:01 of paging"), std::string::npos) << log;
  EXPECT_NE(log.find("bbshost ended with status 8"), std::string::npos) << log;
}

// A hang-up while the sysop is paged is a hang-up: no farewell, no note of
// an unanswered page.
TEST_F(DoorPage, ACallerWhoHangsUpWhileWaitingEndsTheDoorAsAHangUp) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string(), "--page-minutes", "5"});
  ASSERT_TRUE(caller.localShows("Waiting for the sysop... 0:0"));
  caller.closeTerminal();
  EXPECT_EQ(caller.wait(), kExitCallerHungUp);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "end"}));
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("caller hung up"), std::string::npos) << log;
  EXPECT_EQ(log.find("did not come"), std::string::npos) << log;
}

// Two doors in their node folders: `list` shows both, and `attach` asks
// which and joins the one chosen.
TEST_F(DoorPage, TheDoorsAreListedAndAttachAsksWhich) {
  const auto first = startNode(1, "Ann Caller");
  const auto second = startNode(2, "Bob Caller");
  ASSERT_TRUE(first->localShows("READY"));
  ASSERT_TRUE(second->localShows("READY"));
  first->sysopTypes("a");
  second->sysopTypes("b");
  ASSERT_TRUE(first->localShows("Ra"));
  ASSERT_TRUE(second->localShows("Rb"));
  ASSERT_TRUE(appears(consoleSocket(*second, home_ / "node2")));

  HostProcess list({"list", home_.string()});
  EXPECT_EQ(list.wait(), 0);
  const std::string& listed = list.localOutput();
  EXPECT_NE(listed.find("NODE  CALLER"), std::string::npos) << listed;
  EXPECT_NE(listed.find("1     Ann Caller (jj)"), std::string::npos) << listed;
  EXPECT_NE(listed.find("2     Bob Caller (jj)"), std::string::npos) << listed;
  EXPECT_NE(listed.find(consoleSocket(*second, home_ / "node2").string()), std::string::npos) << listed;

  HostProcess attach({"attach", home_.string()});
  ASSERT_TRUE(attach.localShows("Attach to which (1-2, Enter for none)?"));
  attach.sysopTypes("2\r");
  EXPECT_TRUE(attach.localShows("Rb"));
  attach.sysopTypes("s");
  EXPECT_TRUE(second->localShows("RbLs"));

  HostProcess again({"list", home_.string()});
  EXPECT_EQ(again.wait(), 0);
  EXPECT_NE(again.localOutput().find("2     Bob Caller (jj)  "), std::string::npos);
  EXPECT_NE(again.localOutput().find("attached"), std::string::npos) << again.localOutput();
}

// A directory that is not there is no empty one.
TEST_F(DoorPage, ListingADirectoryThatIsNotThereSaysSo) {
  const auto missing = home_ / "no such dir";
  HostProcess list({"list", missing.string()});
  EXPECT_EQ(list.wait(), 1);
  EXPECT_NE(
      list.localOutput().find("bbshost: cannot read the directory " + missing.string() + ": No such file or directory"),
      std::string::npos)
      << list.localOutput();
}

// Connections to a socket, as many as its queue takes while nobody accepts.
class QueuedConnections {
 public:
  explicit QueuedConnections(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
    for (int i = 0; i < 64; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      // NOLINTNEXTLINE: the socket API takes the address as its generic type.
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        break;
      }
      fds_.push_back(fd);
    }
  }
  ~QueuedConnections() {
    for (const int fd : fds_) ::close(fd);
  }
  QueuedConnections(const QueuedConnections&) = delete;
  QueuedConnections& operator=(const QueuedConnections&) = delete;
  std::size_t size() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
};

// A stopped door answers nobody, and once its queue of connections is full
// it takes none either: `list` says it is not answering, and `attach` that
// it cannot attach, each in time, instead of waiting for it.
TEST_F(DoorPage, AStoppedDoorIsNotWaitedFor) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string()});
  ASSERT_TRUE(caller.localShows("READY"));
  const auto socket = consoleSocket(caller, home_);
  ASSERT_TRUE(appears(socket));
  caller.signal(SIGSTOP);
  HostProcess named({"attach", socket.string()});
  EXPECT_EQ(named.wait(), 1);
  EXPECT_NE(named.localOutput().find("cannot attach to " + socket.string() +
                                     ": the door does not answer (it is stopped, or stuck)"),
            std::string::npos)
      << named.localOutput();

  const QueuedConnections queued(socket);
  ASSERT_GT(queued.size(), 0u);
  HostProcess list({"list", home_.string()});
  HostProcess found({"attach", home_.string()});
  const auto listed = list.wait();
  const auto attached = found.wait();
  caller.signal(SIGCONT);
  EXPECT_EQ(listed, 0);
  EXPECT_NE(list.localOutput().find("(not answering)"), std::string::npos) << list.localOutput();
  EXPECT_NE(list.localOutput().find(socket.string()), std::string::npos) << list.localOutput();
  EXPECT_EQ(attached, 1);
  EXPECT_NE(found.localOutput().find("cannot attach to " + socket.string() +
                                     ": the door takes no connection (it is stopped, or stuck)"),
            std::string::npos)
      << found.localOutput();
  caller.sysopTypes("\x1b");
  EXPECT_EQ(caller.wait(), kExitDone);
}

// The watcher's terminal shows the sysop's cell for cell; its keys reach
// nobody, and Ctrl-] leaves the door and the sysop as they were.
TEST_F(DoorPage, ASecondSysopWatchesAndCannotType) {
  HostProcess& caller = start({"--stdio", "--logs", home_.string()});
  ASSERT_TRUE(caller.localShows("READY"));
  ASSERT_TRUE(appears(consoleSocket(caller, home_)));
  HostProcess sysop({"attach", home_.string()});
  ASSERT_TRUE(sysop.localShows("READY"));
  HostProcess watcher({"attach", "--watch", consoleSocket(caller, home_).string()});
  ASSERT_TRUE(watcher.localShows("READY"));

  watcher.sysopTypes("w\x1bj");
  sysop.sysopTypes("s");
  ASSERT_TRUE(caller.localShows("Ls"));
  caller.sysopTypes("c");
  ASSERT_TRUE(watcher.localShows("LsRc"));
  ASSERT_TRUE(sysop.localShows("LsRc"));
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const ansi::Cell seen = watcher.localScreen().cell(column, row);
      const ansi::Cell shown = sysop.localScreen().cell(column, row);
      ASSERT_EQ(seen.glyph, shown.glyph) << column << "," << row;
      ASSERT_EQ(seen.attribute, shown.attribute) << column << "," << row;
    }
  }
  EXPECT_EQ(watcher.localScreen().cursor(), sysop.localScreen().cursor());
  watcher.sysopTypes("\x1d");
  EXPECT_EQ(watcher.wait(), 0);
  EXPECT_NE(watcher.localOutput().find("stopped watching; the door goes on."), std::string::npos);
  sysop.sysopTypes("\x1b");
  EXPECT_EQ(caller.wait(), kExitDone);
  EXPECT_EQ(homeLines("ECHO.LOG"), (std::vector<std::string>{"start", "key L 115", "key R 99", "end"}));
}

}  // namespace
}  // namespace lorvex::bbshost::testing
