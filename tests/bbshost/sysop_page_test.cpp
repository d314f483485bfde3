// A door whose sysop is away: the caller's bottom row counts the wait, a
// sysop who attaches ends the page, and one who never comes has the caller
// told so and the door ended; on a virtual clock, so minutes pass at once.
#include "bbshost/console/sysop_page.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>
#include <sstream>

#include "bbshost/console/console_protocol.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/session_harness.h"
#include "tests/bbshost/virtual_clock.h"

namespace lorvex::bbshost {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kFarewell = "Sorry, the sysop is not available right now. Please try again later.";

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(const std::string& row) {
  const auto first = row.find_first_not_of(' ');
  return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
}

class SysopPageTest : public ::testing::Test {
 protected:
  SysopPageTest() {
    settings_.limit = 2min;
    settings_.chatLog = home_.path() / "LORVEX.LOG";
    // What the caller's bottom row shows whenever the caller is sent something.
    caller_.onSend = [this](std::string_view) { noteRow(); };
  }

  void run(const std::function<void(Host&)>& body) {
    console_.emplace(console::consoleSocketPath(home_.path(), ::getpid()));
    page_.emplace(*console_, settings_);
    SessionPorts ports{*console_, &caller_, nullptr, {}, {}};
    ports.clock = &clock_;
    ports.timer = &*page_;
    session_.emplace(setup_, ports);
    testing::runInSession(*session_, body);
  }
  // A sysop's terminal attaching, and typing keys at once.
  void attachSysop(std::string_view keys) {
    std::string problem;
    sysop_ = console::connectToConsole(console_->path(), problem);
    const std::string greeting = console::greetingLine(ansi::Charset::utf8) + std::string(keys);
    ASSERT_EQ(::send(sysop_.get(), greeting.data(), greeting.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(greeting.size()))
        << problem;
  }
  void noteRow() { rows_.emplace_back(clock_.elapsed(), trimmed(callerRow())); }
  // What the caller's bottom row first showed when sent something at that time.
  std::string rowAt(std::chrono::seconds time) const {
    for (const auto& [when, row] : rows_) {
      if (when == time) return row;
    }
    return "(nothing sent)";
  }
  std::string callerRow() const { return session_->remote()->screen().rowText(25); }
  std::string sysopRow() const { return session_->local().screen().rowText(25); }
  std::string hostLog() const { return fileText(home_.path() / kHostLogName); }

  testing::ScratchHome home_;
  SessionSetup setup_ = testing::setupIn(home_.path());
  console::PageSettings settings_;
  testing::RecordingEndpoint caller_;
  testing::VirtualClock clock_;
  std::optional<console::ConsoleServer> console_;
  std::optional<console::SysopPage> page_;
  std::optional<Session> session_;
  FileDescriptor sysop_;
  std::vector<std::pair<std::chrono::seconds, std::string>> rows_;
};

TEST_F(SysopPageTest, TheCallerSeesTheWaitThenIsToldAndTheDoorEndsAsOnAHangUp) {
  std::ofstream(settings_.chatLog, std::ios::binary) << "Chat with Jane\r\n";
  std::chrono::seconds endedAt{};
  run([&](Host& host) {
    host.HostPrint("chat screen");
    EXPECT_EQ(host.HostGetKey(), 27);
    endedAt = clock_.elapsed();
  });
  EXPECT_EQ(rowAt(0s), "Waiting for the sysop... 0:00");
  EXPECT_EQ(rowAt(75s), "Waiting for the sysop... 1:15");
  EXPECT_EQ(rowAt(119s), "Waiting for the sysop... 1:59");
  EXPECT_EQ(rowAt(120s), kFarewell);
  // The farewell stays while the door shuts down.
  EXPECT_EQ(endedAt, 120s + console::kFarewellTime);
  EXPECT_EQ(trimmed(callerRow()), kFarewell);
  EXPECT_EQ(trimmed(sysopRow()), "");
  EXPECT_EQ(session_->ending(), Ending::pageUnanswered);
  EXPECT_EQ(fileText(settings_.chatLog), "Chat with Jane\r\nSysop : \xF0 Paged, the sysop did not come \xF0\r\n");
  const std::string log = hostLog();
  EXPECT_NE(log.find("waiting for a sysop to attach for up to 2:00"), std::string::npos) << log;
  EXPECT_NE(log.find("nobody attached within 2:00 of paging: the caller is told the sysop is not available"),
            std::string::npos) << log;
  EXPECT_NE(log.find("paged for 2:06, the sysop did not come: ending the door"), std::string::npos) << log;
  EXPECT_NE(log.find("the sysop was paged and did not come"), std::string::npos) << log;
}

// The disk fills as the page gives up (a size limit stands for it, in a child
// process, as bbshost runs with SIGXFSZ ignored): the log keeps no half of
// the note for the next chat's header to run on from.
TEST_F(SysopPageTest, ANoteThatDoesNotFitLeavesNoHalfLineInTheChatLog) {
  const std::string header = "Chat with Jane\r\n";
  std::ofstream(settings_.chatLog, std::ios::binary) << header;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(header.size() + 10), RLIM_INFINITY};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    run([&](Host& host) { host.HostGetKey(); });
    ::_exit(session_->ending() == Ending::pageUnanswered ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the page did not end the door";
  EXPECT_EQ(fileText(settings_.chatLog), header);
}

// A named pipe that nobody reads is in the log's place: the page still ends
// the door, without waiting for a reader (in a child, which an alarm ends
// should it hang).
TEST_F(SysopPageTest, ANamedPipeNobodyReadsInTheLogsPlaceIsNotWaitedFor) {
  ASSERT_EQ(::mkfifo(settings_.chatLog.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);
    run([&](Host& host) { host.HostGetKey(); });
    ::_exit(session_->ending() == Ending::pageUnanswered ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "the page hung on the log";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The sysop attaches at 0:30 and types; the caller's row is the door's again
// at once, and the chat goes on past the limit.
TEST_F(SysopPageTest, ASysopWhoAttachesInTimeEndsThePage) {
  caller_.onSend = [this](std::string_view) {
    noteRow();
    if (clock_.elapsed() == 30s && !sysop_.valid()) attachSysop("x");
  };
  std::chrono::seconds typedAt{};
  run([&](Host& host) {
    host.HostGotoXY(1, 25);
    host.HostPrint("door's own row");
    host.HostGotoXY(1, 1);
    EXPECT_EQ(host.HostGetKey(), 'x');
    typedAt = clock_.elapsed();
    host.HostDelay(5 * 60 * 1000);
  });
  EXPECT_EQ(typedAt, 30s);
  EXPECT_EQ(rowAt(29s), "Waiting for the sysop... 0:29");
  EXPECT_EQ(session_->ending(), Ending::none);
  EXPECT_EQ(trimmed(callerRow()), "door's own row");
  EXPECT_NE(hostLog().find("a sysop attached after 0:30 of paging"), std::string::npos) << hostLog();
  EXPECT_EQ(fileText(settings_.chatLog), "");
}

// The idle warning matters more: it goes over the notice, and the notice
// comes back when the caller types.
TEST_F(SysopPageTest, TheIdleWarningGoesOverTheNotice) {
  setup_.idleLimit = 2min;
  settings_.limit = 0s;
  settings_.command = {"true"};
  caller_.onSend = [this](std::string_view) {
    noteRow();
    if (rows_.back().second.starts_with("Are you still there?")) caller_.type("k");
  };
  run([&](Host& host) { EXPECT_EQ(host.HostGetKey(), 'k'); });
  EXPECT_EQ(rowAt(59s), "Paging the sysop, please wait... 0:59");
  EXPECT_EQ(rowAt(60s).substr(0, 20), "Are you still there?");
  EXPECT_EQ(trimmed(callerRow()), "Paging the sysop, please wait... 1:00");
}

}  // namespace
}  // namespace lorvex::bbshost
