// The temporaries LORVEX<n>.CFG is saved through: their names, and the
// clean-up at start of those whose process is gone.
#include "editor/chatter_temporaries.h"

#include <unistd.h>

#include <climits>

#include <gtest/gtest.h>

#include "editor/chatter_editor.h"
#include "editor/chatter_file.h"
#include "editor/screen_text.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::ScratchDirectory;

// No process has this pid: it is above every system's pid_max.
const std::string kGonePid = std::to_string(INT_MAX);
// Used to check how a temporary's name is spelled. The stale cases never use it.
const std::string kOurPid = std::to_string(::getpid());
// A process that is running while the test runs, and is not the one saving.
const std::string kRunningPid = std::to_string(::getppid());

struct NameCase {
  std::string label;
  std::string name;
  bool removed;
};

class StaleTemporaryTest : public ::testing::TestWithParam<NameCase> {};

// The directory starts with a screen file and the named temporary, and the single scripted Escape
// ends the session. Whatever happens to the temporary therefore happens within one run() in which
// the user does nothing else.
TEST_P(StaleTemporaryTest, OnlyOursOfAGoneProcessAreRemovedAtStart) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.ANS", "\x1b[2JScreen 1");
  dir.write(GetParam().name, "half a chatter");
  testing::Desk desk("\x1b");
  ChatterEditor editor(desk.console, dir.path());
  editor.run();
  // The two flags are opposites: a case marked removed must leave no file, and the others must
  // still find theirs.
  EXPECT_EQ(!GetParam().removed, dir.exists(GetParam().name));
  // Nothing above wrote this file, so finding it shows that the run got past the clean-up and
  // saved chatter 1.
  EXPECT_TRUE(dir.exists("LORVEX1.CFG"));
}

// Each rejected name differs from a removable one in a single respect. "0" + kGonePid has the same
// numeric value as the gone pid, so only its spelling protects it. 99999999999 does not fit an
// int, whose maximum is 2147483647, and must not wrap round to some other pid. 0 and -5 are not
// pids of single processes, since kill() reads such values as process groups. Pid 1 is running on
// any Unix system, usually under another user.
INSTANTIATE_TEST_SUITE_P(
    Names, StaleTemporaryTest,
    ::testing::Values(NameCase{"GoneProcess", "LORVEX1.CFG." + kGonePid + ".tmp", true},
                      NameCase{"TwoDigitChatter", "LORVEX12.CFG." + kGonePid + ".tmp", true},
                      NameCase{"RunningProcess", "LORVEX2.CFG." + kRunningPid + ".tmp", false},
                      NameCase{"Init", "LORVEX2.CFG.1.tmp", false},
                      NameCase{"PidZero", "LORVEX1.CFG.0.tmp", false},
                      NameCase{"NegativePid", "LORVEX1.CFG.-5.tmp", false},
                      NameCase{"LeadingZeroPid", "LORVEX1.CFG.0" + kGonePid + ".tmp", false},
                      NameCase{"PidTooLarge", "LORVEX1.CFG.99999999999.tmp", false},
                      NameCase{"LeadingZeroChatter", "LORVEX01.CFG." + kGonePid + ".tmp", false},
                      NameCase{"MoreAfterTmp", "LORVEX1.CFG." + kGonePid + ".tmp.bak", false},
                      NameCase{"LowerCase", "lorvex1.cfg." + kGonePid + ".tmp", false},
                      NameCase{"ScreenFile", "LORVEX1.ANS." + kGonePid + ".tmp", false},
                      NameCase{"SettingsCache", "LORVEX.BCF." + kGonePid + ".tmp", false},
                      NameCase{"NoPid", "LORVEX1.CFG.tmp", false}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return param.param.label; });

// The name alone would qualify for removal, as its pid is gone, so the entry's type is what must
// save it.
TEST(StaleTemporaries, ADirectoryOfThatNameStays) {
  const ScratchDirectory dir;
  const std::string name = "LORVEX1.CFG." + kGonePid + ".tmp";
  std::filesystem::create_directory(dir.path() / name);
  removeStaleTemporaries(dir.path());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / name));
}

// Were the saver to name its temporary otherwise, the one made here would stay.
TEST(StaleTemporaries, TheSaverWritesThroughTheTemporaryOfThisForm) {
  const ScratchDirectory dir;
  const std::filesystem::path chatterFile = dir.path() / "LORVEX1.CFG";
  const std::filesystem::path temporary = temporaryFileOf(chatterFile, ::getpid());
  EXPECT_EQ("LORVEX1.CFG." + kOurPid + ".tmp", temporary.filename());
  // Reading the owner back from the name must undo temporaryFileOf, or the clean-up would not
  // recognise what the saver leaves.
  EXPECT_EQ(::getpid(), temporaryFileOwner(temporary.filename().string()));
  // Pids are reused, so the name may already be taken when a save begins. The save must succeed
  // all the same.
  dir.write(temporary.filename(), "left by an earlier run with our pid");
  ChatterDef chatter;
  applyChatterDefaults(chatter, 1);
  std::string problem;
  ASSERT_TRUE(saveChatterFile(chatterFile, chatter, problem)) << problem;
  // The full listing is compared, so a leftover under any name fails the test.
  EXPECT_EQ(std::vector<std::string>{"LORVEX1.CFG"}, dir.names());
}

}  // namespace
}  // namespace lorvex::editor
