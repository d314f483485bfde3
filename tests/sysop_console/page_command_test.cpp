// The page command: run as a program with its arguments, never through a
// shell, the caller's details in its environment exactly as they are.
#include "bbshost/console/page_command.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/sysop_console/console_harness.h"

namespace lorvex::bbshost::console {
namespace {

// The program's status once it ended, and all it wrote.
struct Ended {
  int status = 0;
  std::vector<std::string> lines;
};

Ended waitFor(PageCommand& command) {
  Ended ended;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    const auto status = command.poll();
    const auto lines = command.takeLines();
    ended.lines.insert(ended.lines.end(), lines.begin(), lines.end());
    if (status) {
      ended.status = *status;
      return ended;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the command did not end";
      return ended;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// What a shell would act on arrives as plain text.
const std::string kName = "Jane \"JJ\" O'Neil; $(touch pwned) `id` *";

TEST(PageCommand, TheEnvironmentAndTheArgumentsArriveAsTheyAre) {
  const testing::ScratchDir scratch;
  std::string error;
  auto command = PageCommand::start({"printenv", "LORVEX_CALLER", "LORVEX_NODE", "HOME"},
                                    {{"LORVEX_CALLER", kName}, {"LORVEX_NODE", "3"}}, error);
  ASSERT_TRUE(command) << error;
  const Ended printed = waitFor(*command);
  EXPECT_EQ(printed.status, 0);
  ASSERT_EQ(printed.lines.size(), 3u);
  EXPECT_EQ(printed.lines[0], kName);
  EXPECT_EQ(printed.lines[1], "3");
  EXPECT_EQ(printed.lines[2], std::getenv("HOME"));  // the host's environment is kept

  command = PageCommand::start({"printf", "<%s>\\n", kName, "two words", ""}, {}, error);
  ASSERT_TRUE(command) << error;
  EXPECT_EQ(waitFor(*command).lines,
            (std::vector<std::string>{"<" + kName + ">", "<two words>", "<>"}));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// No terminal, nothing to read: a command that asks for input gets the end at once.
TEST(PageCommand, RunsWithoutATerminalInASessionOfItsOwn) {
  std::string error;
  const std::string script = "read line; echo \"read $?\"; tty; cut -d' ' -f6 /proc/$$/stat";
  auto command = PageCommand::start({"sh", "-c", script}, {}, error);
  ASSERT_TRUE(command) << error;
  const Ended ended = waitFor(*command);
  ASSERT_EQ(ended.lines.size(), 3u);
  EXPECT_EQ(ended.lines[0], "read 1");
  EXPECT_EQ(ended.lines[1], "not a tty");
  EXPECT_NE(ended.lines[2], std::to_string(::getsid(0)));
}

// text with {PATH} as the host's PATH, where a program was looked for.
std::string withPath(std::string text) {
  const std::string placeholder = "{PATH}";
  if (const std::size_t at = text.find(placeholder); at != std::string::npos) {
    text.replace(at, placeholder.size(), std::getenv("PATH"));
  }
  return text;
}

struct FailureCase {
  const char* label;
  std::vector<std::string> argv;
  const char* error;  // what start says; empty: it starts
  int status;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class PageCommandFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PageCommandFailure, IsToldNotHidden) {
  std::string error;
  auto command = PageCommand::start(GetParam().argv, {}, error);
  if (std::string_view(GetParam().error).empty()) {
    ASSERT_TRUE(command) << error;
    EXPECT_EQ(waitFor(*command).status, GetParam().status);
  } else {
    EXPECT_FALSE(command);
    EXPECT_EQ(error, withPath(GetParam().error));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCommandFailure,
    ::testing::Values(FailureCase{"NotFound",
                                  {"lorvex-no-such-pager"},
                                  "cannot run lorvex-no-such-pager: No such file or directory; the PATH is {PATH}",
                                  0},
                      FailureCase{"ACommandLineAsItsName",
                                  {"notify-send Lorvex"},
                                  "cannot run notify-send Lorvex: No such file or directory; the PATH is {PATH} (a "
                                  "program, not a command line: give each argument with --page-arg; no shell reads it)",
                                  0},
                      FailureCase{"NonZero", {"false"}, "", 1},
                      FailureCase{"Killed", {"sh", "-c", "kill -9 $$"}, "", -1}),
    [](const auto& test) { return std::string(test.param.label); });

// Kept for the log: the first lines, and never more than the cap.
TEST(PageCommand, ALongOutputIsCut) {
  std::string error;
  auto command = PageCommand::start({"sh", "-c", "yes line | head -n 100000"}, {}, error);
  ASSERT_TRUE(command) << error;
  const Ended ended = waitFor(*command);
  EXPECT_EQ(ended.status, 0);
  std::size_t bytes = 0;
  for (const std::string& line : ended.lines) bytes += line.size() + 1;
  EXPECT_LE(bytes, kPageOutputKept + 1);
  EXPECT_EQ(ended.lines.front(), "line");
  EXPECT_GT(ended.lines.size(), 100u);
}

TEST(ShellWord, QuotesWhatAShellWouldRead) {
  EXPECT_EQ(shellWord("/srv/lorvex/logs/node1/bbshost-42.sock"), "/srv/lorvex/logs/node1/bbshost-42.sock");
  EXPECT_EQ(shellWord("/srv/my logs/it's.sock"), "'/srv/my logs/it'\\''s.sock'");
  EXPECT_EQ(shellWord(""), "''");
  EXPECT_EQ(shellWord("$(id)"), "'$(id)'");
}

}  // namespace
}  // namespace lorvex::bbshost::console
