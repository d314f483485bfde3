/*
 * Checks how the editor's arguments become an action, a folder, a character set and an error text.
 * A table of argument lists goes through parseCommandLine one row at a time, and the fields of the
 * result are compared with the row. Folder and character set count only when the action is to run.
 * A separate test looks for fixed pieces of the help text.
 */
#include "editor/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvex::editor {
namespace {

using Action = CommandLine::Action;

struct LineCase {
  std::string name;
  // The views point at string literals, which outlive the copies gtest makes of a case.
  std::vector<std::string_view> arguments;
  Action action;
  std::string folder;
  // Empty stands both for no --charset at all and for "auto".
  std::optional<ansi::Charset> charset;
  std::string error;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ReadsTheArguments) {
  const LineCase c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(c.action, line.action);
  EXPECT_EQ(c.error, line.error);
  // For help, version and usage errors the row's folder and charset are mere fillers. The error
  // was compared before this, so help must come back with an empty one.
  if (c.action != Action::kRun) return;
  EXPECT_EQ(c.folder, line.folder);
  EXPECT_EQ(c.charset, line.charset);
}

constexpr auto kCp437 = ansi::Charset::cp437;
constexpr auto kUtf8 = ansi::Charset::utf8;

// A later option overrides an earlier one: "--charset=cp437 --charset auto" ends with no fixed
// set. "--" ends the options, so "-odd" and even "--help" after it are folders. "--bogus --help"
// gives help and drops the error. A second folder is an error that quotes the second name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        LineCase{"Nothing", {}, Action::kRun, ".", std::nullopt, ""},
        LineCase{"Folder", {"/srv/bbs/lorvex"}, Action::kRun, "/srv/bbs/lorvex", std::nullopt, ""},
        LineCase{"Charset", {"--charset", "cp437", "bbs"}, Action::kRun, "bbs", kCp437, ""},
        LineCase{"CharsetWithEquals", {"--charset=utf8"}, Action::kRun, ".", kUtf8, ""},
        LineCase{"CharsetAuto", {"--charset=cp437", "--charset", "auto"}, Action::kRun, ".", std::nullopt, ""},
        LineCase{"FolderAfterDashes", {"--", "-odd"}, Action::kRun, "-odd", std::nullopt, ""},
        LineCase{"Help", {"bbs", "--help"}, Action::kHelp, "", std::nullopt, ""},
        LineCase{"ShortHelp", {"-h"}, Action::kHelp, "", std::nullopt, ""},
        LineCase{"HelpWinsOverAnError", {"--bogus", "--help"}, Action::kHelp, "", std::nullopt, ""},
        LineCase{"Version", {"--version"}, Action::kVersion, "", std::nullopt, ""},
        LineCase{"HelpAfterDashesIsAFolder", {"--", "--help"}, Action::kRun, "--help", std::nullopt, ""},
        LineCase{"UnknownOption", {"--bogus"}, Action::kUsageError, "", std::nullopt, "unknown option --bogus"},
        LineCase{"UnknownShortOption", {"-x", "bbs"}, Action::kUsageError, "", std::nullopt, "unknown option -x"},
        LineCase{"BadCharset", {"--charset", "latin1"}, Action::kUsageError, "", std::nullopt,
                 "--charset takes auto, cp437 or utf8"},
        LineCase{"CharsetWithoutValue", {"--charset"}, Action::kUsageError, "", std::nullopt,
                 "--charset takes auto, cp437 or utf8"},
        LineCase{"TwoFolders", {"one", "two"}, Action::kUsageError, "", std::nullopt,
                 "one folder only, not also two"}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return param.param.name; });

TEST(CommandLine, TheHelpNamesEveryOptionAndTheExitCodes) {
  const std::string help = usageText();
  // Position 0 means that the text must begin with the usage line, not merely contain it.
  EXPECT_EQ(0U, help.find("Usage: lorvexcfg [--charset auto|cp437|utf8] [FOLDER]\n"));
  for (const char* word : {"FOLDER ", "--charset CHARSET", "--help", "--version", "no undo", "Exit codes: 0"}) {
    EXPECT_NE(std::string::npos, help.find(word)) << word;
  }
  EXPECT_EQ('\n', help.back());
}

}  // namespace
}  // namespace lorvex::editor
