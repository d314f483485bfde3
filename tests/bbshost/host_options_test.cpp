// The bbshost command line with a settings file: what the file gives, what
// the command line wins, and the faults named with the file.
#include "bbshost/app/host_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex::bbshost {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  // Parses the arguments after "bbshost"; what went to standard error is kept.
  std::optional<Command> parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "bbshost");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    ::testing::internal::CaptureStderr();
    auto command = parseCommand(static_cast<int>(argv.size()), argv.data(), exitCode_);
    said_ = ::testing::internal::GetCapturedStderr();
    return command;
  }
  std::string settings(const std::string& text) const { return scratch_.write("node1.ini", text).string(); }

  lorvex::testing::ScratchDir scratch_;
  int exitCode_ = 0;
  std::string said_;
};

TEST_F(SettingsFile, GivesTheOptionsAndTheCommandLineWins) {
  const std::string file = settings(
      "; node 1\n"
      "stdio = true\n"
      "logs = /srv/lorvex/logs/node1\n"
      "bbs-name = Nite Owl BBS\n"
      "sysop = \"Ann Sysop\"\n"
      "socket-protocol = raw\n"
      "caller-keys = cp437\n"
      "idle-minutes = 5\n"
      "pex = lorvex\n"
      "args = [ELIZA 1]\n");
  const auto command = parse({"--config", file, "--idle-minutes", "7"});
  ASSERT_TRUE(command && command->host) << said_;
  const HostOptions& options = *command->host;
  EXPECT_TRUE(options.stdio);
  EXPECT_EQ(options.logs, std::filesystem::path("/srv/lorvex/logs/node1"));
  EXPECT_EQ(options.bbsName, "Nite Owl BBS");
  EXPECT_EQ(options.sysop, "Ann Sysop");
  EXPECT_EQ(options.socketProtocol, "raw");
  EXPECT_EQ(options.callerKeys, "cp437");
  EXPECT_EQ(options.idleMinutes, 7);
  EXPECT_EQ(options.pex, "lorvex");
  EXPECT_EQ(options.arguments, (std::vector<std::string>{"ELIZA", "1"}));
}

struct FaultCase {
  const char* name;
  const char* text;  // nullptr: no such file
  const char* said;  // what standard error says after the file's name
};

class SettingsFault : public SettingsFile, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SettingsFault, IsAUsageErrorNamingTheFile) {
  const std::string file = GetParam().text ? settings(GetParam().text) : (scratch_.path() / "none.ini").string();
  EXPECT_FALSE(parse({"--config", file, "lorvex"}));
  EXPECT_EQ(exitCode_, kExitUsage);
  EXPECT_NE(said_.find("bbshost: " + file + ": " + GetParam().said), std::string::npos) << said_;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFault,
    ::testing::Values(FaultCase{"UnknownKey", "lisen = 127.0.0.1:23\n",
                                "\"lisen\" is not a setting bbshost knows"},
                      FaultCase{"MissingFile", nullptr, "no such settings file"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lorvex::bbshost
