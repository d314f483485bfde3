// The command line of the page, the watcher and the list: what each option
// gives, on the command line and in a settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "bbshost/app/host_options.h"
#include "bbshost/app/page_plan.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex::bbshost {
namespace {

class PageOptions : public ::testing::Test {
 protected:
  std::optional<Command> parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "bbshost");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    auto command = parseCommand(static_cast<int>(argv.size()), argv.data(), exitCode_);
    said_ = ::testing::internal::GetCapturedStderr() + ::testing::internal::GetCapturedStdout();
    return command;
  }

  lorvex::testing::ScratchDir scratch_;
  int exitCode_ = 0;
  std::string said_;
};

// Each argument its own option, so one that starts with "-" or holds blanks
// is never split or taken for an option; the door's name stays the door's.
TEST_F(PageOptions, TheProgramAndEachArgumentApart) {
  const auto command = parse({"--stdio", "--page-command", "notify-send", "--page-arg=-u", "--page-arg", "critical",
                              "--page-arg", "A caller waits", "--page-minutes", "2.5", "lorvex", "ELIZA", "1"});
  ASSERT_TRUE(command && command->host) << said_;
  EXPECT_EQ(command->host->pageCommand, "notify-send");
  EXPECT_EQ(command->host->pageArguments, (std::vector<std::string>{"-u", "critical", "A caller waits"}));
  EXPECT_EQ(command->host->pageMinutes, 2.5);
  EXPECT_EQ(command->host->pex, "lorvex");
  EXPECT_EQ(command->host->arguments, (std::vector<std::string>{"ELIZA", "1"}));
  const auto last = parse({"--stdio", "--page-command", "page", "--page-arg", "one", "lorvex"});
  ASSERT_TRUE(last && last->host) << said_;
  EXPECT_EQ(last->host->pageArguments, std::vector<std::string>{"one"});
  EXPECT_EQ(last->host->pex, "lorvex");
}

TEST_F(PageOptions, FromASettingsFile) {
  const auto file = scratch_.write("node1.ini",
                                   "page-command = /usr/local/bin/page sysop\n"
                                   "page-arg = [--to \"Ann Sysop\"]\n"
                                   "page-minutes = 5\n"
                                   "pex = lorvex\n");
  const auto command = parse({"--config", file.string(), "--stdio"});
  ASSERT_TRUE(command && command->host) << said_;
  EXPECT_EQ(command->host->pageCommand, "/usr/local/bin/page sysop");
  EXPECT_EQ(command->host->pageArguments, (std::vector<std::string>{"--to", "Ann Sysop"}));
  EXPECT_EQ(command->host->pageMinutes, 5);
}

TEST_F(PageOptions, ByDefaultNobodyIsPaged) {
  const auto command = parse({"--stdio", "lorvex"});
  ASSERT_TRUE(command && command->host) << said_;
  EXPECT_EQ(command->host->pageCommand, "");
  EXPECT_TRUE(command->host->pageArguments.empty());
  EXPECT_EQ(command->host->pageMinutes, 0);
}

TEST_F(PageOptions, MinutesOutOfRangeAreAUsageError) {
  EXPECT_FALSE(parse({"--stdio", "--page-minutes", "-1", "lorvex"}));
  EXPECT_EQ(exitCode_, kExitUsage);
  EXPECT_NE(said_.find("--page-minutes"), std::string::npos) << said_;
}

TEST_F(PageOptions, AttachWatchAndList) {
  auto command = parse({"attach", "--watch", "/srv/lorvex/logs"});
  ASSERT_TRUE(command && command->attach) << said_;
  EXPECT_TRUE(command->attach->watch);
  EXPECT_EQ(command->attach->socket, std::filesystem::path("/srv/lorvex/logs"));
  command = parse({"attach"});
  ASSERT_TRUE(command && command->attach) << said_;
  EXPECT_FALSE(command->attach->watch);
  command = parse({"list", "/srv/lorvex/logs"});
  ASSERT_TRUE(command && command->list) << said_;
  EXPECT_EQ(command->list->directory, std::filesystem::path("/srv/lorvex/logs"));
  command = parse({"list"});
  ASSERT_TRUE(command && command->list) << said_;
  EXPECT_EQ(command->list->directory, std::filesystem::path("."));
}

// A BBS fills --user-name and --user-alias from what the caller typed, and
// the page command may write them to a terminal (a mail, a notification, a
// note to the sysop's tty): they reach it without C0 or C1 controls (in
// octal, \302\233 is U+009B, CSI), other characters kept.
TEST_F(PageOptions, TheCallersNamesFromTheCommandLineReachThePageWithoutControls) {
  const auto command = parse({"--stdio", "--user-name", "Eve\x1b]0;pwned\a \302\2336n \303\251\302\240!",
                              "--user-alias", "E\x1b[6n\302\23552;c;eA==\302\234", "--page-command", "page", "lorvex"});
  ASSERT_TRUE(command && command->host) << said_;
  std::string error;
  const auto plan = planDoor(*command->host, error);
  ASSERT_TRUE(plan) << error;
  const auto settings = pagePlan(*command->host, *plan, "/srv/logs", "/srv/logs/bbshost-1.sock");
  const std::vector<std::pair<std::string, std::string>> names(settings.environment.begin(),
                                                               settings.environment.begin() + 2);
  EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{
                       {"LORVEX_CALLER", "Eve]0;pwned 6n \303\251\302\240!"}, {"LORVEX_ALIAS", "E[6n52;c;eA=="}}));
}

}  // namespace
}  // namespace lorvex::bbshost
