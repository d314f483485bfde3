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

// Fixture for tests that turn a command line, with or without a settings file, into a Command.
// Each parse overwrites said_, so a test reads it before parsing again. GoogleTest builds a fresh
// fixture per test, so no settings file carries over from one test to the next.
class SettingsFile : public ::testing::Test {
 protected:
  // Parses the arguments after "bbshost"; what went to standard error is kept.
  std::optional<Command> parse(std::vector<std::string> arguments) {
    // Slot 0 is the program's name, as in main. It goes in before the pointers below are taken,
    // since an insertion may move the strings.
    arguments.insert(arguments.begin(), "bbshost");
    std::vector<char*> argv;
    // The pointers lead into this function's own copy of the arguments, which outlives the call to
    // parseCommand.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    ::testing::internal::CaptureStderr();
    auto command = parseCommand(static_cast<int>(argv.size()), argv.data(), exitCode_);
    // Ending the capture here matters for tests that parse twice: GoogleTest allows one stderr
    // capture at a time.
    said_ = ::testing::internal::GetCapturedStderr();
    return command;
  }
  std::string settings(const std::string& text) const { return scratch_.write("node1.ini", text).string(); }

  lorvex::testing::ScratchDir scratch_;
  int exitCode_ = 0;
  std::string said_;
};

// Only idle-minutes is given in both places: 5 in the file, 7 on the command line, and 7 is
// expected. The door comes from the pex key alone, and the list [ELIZA 1] splits at its blank into
// two arguments.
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
  // Both optionals are checked before the dereference below; a failed parse prints what standard
  // error held.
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

// A value is the rest of its line: a ";" or "#" in it, brackets that are not
// a list's, and quotes around the whole of it taken off.
TEST_F(SettingsFile, AValueIsTheRestOfItsLine) {
  const std::string file = settings(
      "\xEF\xBB\xBF# a byte-order mark and a comment\n"
      "bbs-name = Nite Owl; since 1992 #1\r\n"
      "sysop = \"Ann O;Brien\"\n"
      "version-text = [The] Host\n"
      "user-name =   Ann   Bob  \n"
      "page-arg = -u\n"
      "page-arg = [\"ann bob\", 2]\n"
      "args = [ELIZA, 1]\n");
  const auto command = parse({"--config", file, "lorvex"});
  ASSERT_TRUE(command && command->host) << said_;
  const HostOptions& options = *command->host;
  EXPECT_EQ(options.bbsName, "Nite Owl; since 1992 #1");
  EXPECT_EQ(options.sysop, "Ann O;Brien");
  EXPECT_EQ(options.versionText, "[The] Host");
  EXPECT_EQ(options.userName, "Ann   Bob");
  EXPECT_EQ(options.pageArguments, (std::vector<std::string>{"-u", "ann bob", "2"}));
  EXPECT_EQ(options.arguments, (std::vector<std::string>{"ELIZA", "1"}));
}

// No door named (a BBS cut the line's end): the sysop reads what to add, and where.
TEST_F(SettingsFile, NoPexToRunSaysWhereToNameIt) {
  const std::string file = settings("home = /tmp\n");
  // The first round has no settings file, the second has one without a pex key; both must give the
  // same text. The first list spells out its type because the loop deduces the element type from
  // it.
  for (const auto& arguments : {std::vector<std::string>{"--local"}, {"--config", file, "--dropfile", "/sbbs/node1"}}) {
    EXPECT_FALSE(parse(arguments));
    EXPECT_EQ(exitCode_, kExitUsage);
    EXPECT_EQ(said_,
              "bbshost: no PEX to run: name it last on the command line (bbshost ... lorvex), or as pex = lorvex in "
              "the settings file; a BBS that keeps only part of a long line may have cut it off\n"
              "Run with --help for more information.\n");
  }
}

// One wrong command line; name becomes the test's suffix, so it must be unique and made of letters
// and digits.
struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* said;  // the whole of standard error
};

class UsageFault : public SettingsFile, public ::testing::WithParamInterface<UsageCase> {};

// A wrong command line is named as bbshost's, as a fault in the settings file is.
TEST_P(UsageFault, IsSaidAfterTheProgramsName) {
  EXPECT_FALSE(parse(GetParam().arguments));
  EXPECT_EQ(exitCode_, kExitUsage);
  EXPECT_EQ(said_, GetParam().said);
}

// The first three cases name the door, so a missing PEX cannot be the fault reported. In the last,
// --sysop, an option for running a door, is refused after attach.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageFault,
    ::testing::Values(UsageCase{"BadValue",
                                {"--idle-minutes", "abc", "lorvex"},
                                "bbshost: --idle-minutes: Value abc not in range 0 to 1440\n"
                                "Run with --help for more information.\n"},
                      UsageCase{"NoSuchHome",
                                {"--home", "/nonexistent/home", "lorvex"},
                                "bbshost: --home: Directory does not exist: /nonexistent/home\n"
                                "Run with --help for more information.\n"},
                      UsageCase{"Excluded",
                                {"--local", "--listen", "127.0.0.1:2323", "lorvex"},
                                "bbshost: --listen excludes --local\nRun with --help for more information.\n"},
                      UsageCase{"AttachOption",
                                {"attach", "--sysop", "Ann"},
                                "bbshost: The following argument was not expected: --sysop\n"
                                "Run with --help for more information.\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// One faulty settings file; said may stop short of the message's end, as the test only searches
// for it.
struct FaultCase {
  const char* name;
  const char* text;  // nullptr: no such file
  const char* said;  // what standard error says after the file's name
};

class SettingsFault : public SettingsFile, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SettingsFault, IsAUsageErrorNamingTheFile) {
  // A null text writes nothing: none.ini is only a path in the scratch directory, so opening it
  // must fail.
  const std::string file = GetParam().text ? settings(GetParam().text) : (scratch_.path() / "none.ini").string();
  EXPECT_FALSE(parse({"--config", file, "lorvex"}));
  EXPECT_EQ(exitCode_, kExitUsage);
  // The file's name comes right before the fault, so the sysop knows which file to mend.
  EXPECT_NE(said_.find("bbshost: " + file + ": " + GetParam().said), std::string::npos) << said_;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFault,
    ::testing::Values(
        FaultCase{"UnknownKey", "home = /tmp\nlisen = 127.0.0.1:23\n",
                  "line 2: \"lisen\" is not a setting bbshost knows"},
        FaultCase{"MissingFile", nullptr, "no such settings file"},
        FaultCase{"BadValue", "; node 1\nidle-minutes = abc\n", "line 2: --idle-minutes: Value abc not in range"},
        FaultCase{"NoSuchHome", "home = /nonexistent/home\n", "line 1: --home: Directory does not exist"},
        FaultCase{"SetTwice", "sysop = Ann\nbbs-name = Owl\nsysop = Bob\n",
                  "line 3: sysop is set twice (first on line 1)"},
        FaultCase{"Section", "[bbshost]\nsysop = Ann\n", "line 1: \"[bbshost]\": a settings file has no sections"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lorvex::bbshost
