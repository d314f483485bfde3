#include "bbshost/console/attach_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "bbshost/console/console_server.h"
#include "tests/sysop_console/console_harness.h"
#include "tests/sysop_console/other_users_door.h"

namespace lorvex::bbshost::console {
namespace {

// Without a socket named, attach looks for hosts still running in the log directory.
TEST(FindConsoleSockets, OnlyTheSocketsOfRunningHosts) {
  const testing::ScratchDir logs;
  const ConsoleServer running(consoleSocketPath(logs.path(), ::getpid()));
  const ConsoleServer otherName(logs.path() / "chat.sock");
  testing::leaveStaleSocket(consoleSocketPath(logs.path(), testing::finishedPid()));
  std::ofstream(consoleSocketPath(logs.path(), 1)) << "not a socket";
  std::ofstream(logs.path() / "LORVEX.LOG") << "log";

  EXPECT_EQ(findConsoleSockets(logs.path()), std::vector<std::filesystem::path>{running.path()});
  EXPECT_TRUE(findConsoleSockets(logs.path() / "missing").empty());
}

// Root reads any directory: run as root, the tests list and attach as nobody.
std::optional<uid_t> listingUser() { return ::geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt; }

// What program printed, run as the listing user, and its exit status.
std::pair<std::string, int> runAsListingUser(const std::function<int(const AttachTerminal&)>& program) {
  testing::AttachProcess process(program, ansi::Charset::utf8, listingUser());
  EXPECT_TRUE(testing::pumpUntil(nullptr, {&process}, [&] { return process.ended(); }));
  return {process.transcript(), process.exitStatus()};
}

// A directory of the scratch folder that only root may read.
std::filesystem::path closedDirectory(const testing::ScratchDir& logs) {
  const auto closed = logs.directory("closed");
  ::chmod(closed.c_str(), 0);
  return closed;
}

struct Unreadable {
  const char* label;
  std::function<std::filesystem::path(const testing::ScratchDir&)> make;
  const char* why;
};

void PrintTo(const Unreadable& c, std::ostream* out) { *out << c.label; }

const Unreadable kUnreadable[] = {
    {"Missing", [](const auto& logs) { return logs.path() / "no such dir"; }, "No such file or directory"},
    {"AFile",
     [](const auto& logs) {
       std::ofstream(logs.path() / "LORVEX.LOG") << "log";
       return logs.path() / "LORVEX.LOG";
     },
     "Not a directory"},
    {"Closed", closedDirectory, "Permission denied"},
};

class UnreadableDirectory : public ::testing::TestWithParam<Unreadable> {
 protected:
  void SetUp() override { ::chmod(logs_.path().c_str(), 0755); }
  testing::ScratchDir logs_;
};

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableDirectory, ::testing::ValuesIn(kUnreadable),
                         [](const auto& test) { return std::string(test.param.label); });

// `list` says, on its error stream, that it cannot look there and why,
// instead of "No door is running" there.
TEST_P(UnreadableDirectory, ListSaysWhy) {
  const auto directory = GetParam().make(logs_);
  const auto [shown, status] = runAsListingUser([&](const AttachTerminal& terminal) {
    std::ostringstream out;
    std::ostringstream errors;
    const int listed = listCommand(directory, out, errors);
    const std::string text = "out:" + out.str() + "errors:" + errors.str();
    [[maybe_unused]] const ssize_t written = ::write(terminal.messages, text.data(), text.size());
    return listed;
  });
  EXPECT_EQ(status, 1);
  EXPECT_NE(shown.find("out:errors:bbshost: cannot read the directory " + directory.string() + ": " + GetParam().why +
                       "\r\n"),
            std::string::npos)
      << shown;
}

// So does `attach` for a directory it may not read (a path that is none is
// taken for a socket, and said to be missing).
TEST(AttachCommand, ADirectoryItMayNotReadIsSaidToBe) {
  const testing::ScratchDir logs;
  ::chmod(logs.path().c_str(), 0755);
  const auto closed = closedDirectory(logs);
  const auto [shown, status] = runAsListingUser(
      [&](const AttachTerminal& terminal) { return attachCommand(closed, AttachMode::sysop, terminal); });
  EXPECT_EQ(status, 1);
  EXPECT_NE(shown.find("bbshost: cannot read the directory " + closed.string() + ": Permission denied"),
            std::string::npos)
      << shown;
}

constexpr uid_t kSomeoneElse = 54321;
constexpr uid_t kNobody = 65534;

class OnlyDoorOfAnotherUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running a door as another user needs root";
    ::chmod(logs_.path().c_str(), 0777);
    door_.emplace(logs_.path(), kSomeoneElse);
  }

  // Root's `bbshost attach` of the log directory, asked which door, answers.
  std::unique_ptr<testing::AttachProcess> attachAnswering(std::string_view answer) {
    auto client = std::make_unique<testing::AttachProcess>(
        [&](const AttachTerminal& terminal) { return attachCommand(logs_.path(), AttachMode::sysop, terminal); },
        ansi::Charset::utf8);
    EXPECT_TRUE(testing::pumpUntil(nullptr, {client.get()}, [&] {
      return client->transcript().find("Attach to it (1, Enter for none)?") != std::string::npos;
    })) << client->transcript();
    client->type(answer);
    return client;
  }

  testing::ScratchDir logs_;
  std::optional<testing::OtherUsersDoor> door_;
};

// Root finds one door, another user's: it is listed and root is asked, and
// the door gets nothing unless root says so.
TEST_F(OnlyDoorOfAnotherUser, RootIsAskedAndEnterJoinsNothing) {
  const auto client = attachAnswering("\r");
  ASSERT_TRUE(testing::pumpUntil(nullptr, {client.get()}, [&] { return client->ended(); })) << client->transcript();
  EXPECT_EQ(client->exitStatus(), 1);
  const std::string& shown = client->transcript();
  EXPECT_NE(shown.find("bbshost: the one door running there runs as uid 54321, not as you:"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find(door_->socket().string()), std::string::npos) << shown;
  EXPECT_NE(shown.find("bbshost: no door chosen"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(testing::kOtherUsersScreen), std::string::npos) << shown;
  EXPECT_EQ(door_->told(), "");
}

TEST_F(OnlyDoorOfAnotherUser, RootWhoChoosesItJoinsIt) {
  const auto client = attachAnswering("1\r");
  ASSERT_TRUE(testing::pumpUntil(nullptr, {client.get()}, [&] {
    return client->screen().findRow(testing::kOtherUsersScreen) != 0;
  })) << client->transcript();
}

// A sysop who runs `attach` or `list` as their own user, not the BBS user the
// door runs as, is not told that no door runs: whose it is, and how to ask.
TEST_F(OnlyDoorOfAnotherUser, ANobodyIsToldWhoseDoorRunsAndHowToAsk) {
  const std::string logs = logs_.path().string();
  const std::string told = "door of yours is running in " + logs + " or in the folders in it; the doors there " +
                           "run as uid 54321. Run it as that user, for example: sudo -u '#54321' bbshost ";
  const auto list = [&](const AttachTerminal& terminal) {
    std::ostringstream out;
    const int status = listCommand(logs_.path(), out, out);
    [[maybe_unused]] const ssize_t written = ::write(terminal.messages, out.str().data(), out.str().size());
    return status;
  };
  const auto attach = [&](const AttachTerminal& terminal) {
    return attachCommand(logs_.path(), AttachMode::sysop, terminal);
  };
  const auto [listed, listStatus] = runAsListingUser(list);
  EXPECT_EQ(listStatus, 0);
  EXPECT_EQ(listed, "No " + told + "list " + logs + "\r\n");
  const auto [attached, attachStatus] = runAsListingUser(attach);
  EXPECT_EQ(attachStatus, 1);
  EXPECT_EQ(attached, "bbshost: no " + told + "attach " + logs + "\r\n");
  EXPECT_EQ(door_->told(), "");
}

// Its socket file made to seem another user's: still no door of theirs, for
// the kernel says who listens.
TEST_F(OnlyDoorOfAnotherUser, IsNotListedForAUserWhoseFileItSeemsToBe) {
  ASSERT_EQ(::chown(door_->socket().c_str(), kNobody, kNobody), 0);
  const auto listAsNobody = [&](const AttachTerminal& terminal) {
    std::ostringstream out;
    const int status = listCommand(logs_.path(), out, out);
    [[maybe_unused]] const ssize_t written = ::write(terminal.messages, out.str().data(), out.str().size());
    return status;
  };
  testing::AttachProcess lister(listAsNobody, ansi::Charset::utf8, kNobody);
  ASSERT_TRUE(testing::pumpUntil(nullptr, {&lister}, [&] { return lister.ended(); }));
  EXPECT_NE(lister.transcript().find("No door is running in " + logs_.path().string()), std::string::npos)
      << lister.transcript();
}

}  // namespace
}  // namespace lorvex::bbshost::console
