// The real lorvexcfg on a pseudo-terminal, as a sysop runs it: hang-ups, the
// last cell of the screen, the terminal's character set, the command line.
#include <signal.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "chatter/chatter_writer.h"
#include "editor/chatter_file.h"
#include "editor_test_support.h"
#include "tests/editor/lorvexcfg_process.h"

namespace lorvex::editor {
namespace {

using testing::LorvexcfgProcess;
using testing::ProcessStart;
using testing::ScratchDirectory;
using testing::VtermScreen;

// The tests look for this menu text before they type, so that the keys meet a main menu that is
// already up.
constexpr std::string_view kMainMenu = "ESC Save & Quit";

// A picture that names itself on row 1 and leaves row 2 blank.
void addPicture(const ScratchDirectory& dir, std::string_view firstRow = "Screen 1") {
  dir.write("LORVEX1.ANS", "\x1b[0m\x1b[2J" + std::string(firstRow));
}

enum class HangUp { kSignal, kTerminalCloses, kTerminate, kInterrupt };

struct HangUpCase {
  std::string name;
  HangUp way;
  // A request to end still ends the editor by its signal, once it has saved.
  int status;
};

class HangUpTest : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpTest, SavesTheEditsAndLeavesNoTemporary) {
  const ScratchDirectory dir;
  addPicture(dir);
  LorvexcfgProcess editor({{dir.path().string()}});
  ASSERT_TRUE(editor.shows(kMainMenu)) << editor.output();
  editor.types("DTea room\r");
  // The parentheses stand around the description on the main menu's row 25, so this text shows
  // that Enter has taken the edit. The hang-up thus comes when the edit is in memory and no key
  // has yet asked for a save.
  ASSERT_TRUE(editor.shows("(Tea room)"));
  switch (GetParam().way) {
    case HangUp::kSignal: editor.signal(SIGHUP); break;
    case HangUp::kTerminalCloses: editor.closeTerminal(); break;
    case HangUp::kTerminate: editor.signal(SIGTERM); break;
    case HangUp::kInterrupt: editor.signal(SIGINT); break;
  }
  // An end by signal is reported as 128 plus the signal's number, so SIGTERM (15) gives 143 and
  // SIGINT (2) gives 130.
  EXPECT_EQ(GetParam().status, editor.wait());
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\nTea room\r\n"));
  EXPECT_EQ((std::vector<std::string>{"LORVEX1.ANS", "LORVEX1.CFG"}), dir.names());
}

INSTANTIATE_TEST_SUITE_P(Ways, HangUpTest,
                         ::testing::Values(HangUpCase{"Sighup", HangUp::kSignal, 4},
                                           HangUpCase{"TerminalCloses", HangUp::kTerminalCloses, 4},
                                           HangUpCase{"Sigterm", HangUp::kTerminate, 128 + SIGTERM},
                                           HangUpCase{"Sigint", HangUp::kInterrupt, 128 + SIGINT}),
                         [](const ::testing::TestParamInfo<HangUpCase>& param) { return param.param.name; });

// A hand-edited template of 80 characters reaches the last cell of row 25.
TEST(LorvexcfgProcess, AnEightyCharacterTemplateLeavesThePictureInPlace) {
  const ScratchDirectory dir;
  addPicture(dir);
  ChatterDef chatter;
  applyChatterDefaults(chatter, 1);
  // The z marks the last of the 80 columns, so the edit below can be seen to fall before it and
  // not on it.
  const std::string longTemplate = std::string(79, 'x') + "z";
  chatter.NameTemplate[0] = longTemplate;
  dir.write("LORVEX1.CFG", writeChatterText(chatter));
  LorvexcfgProcess editor({{dir.path().string()}});
  ASSERT_TRUE(editor.shows(kMainMenu));
  editor.types("NTS");
  ASSERT_TRUE(editor.shows(longTemplate));
  editor.types("\x1b[D\x7f");  // Left, Backspace
  // Left puts the cursor on the z, and Backspace takes out the x before it. That leaves 78 x's and
  // the z, 79 columns, and the fill character \xB1 takes the 80th.
  ASSERT_TRUE(editor.shows(std::string(78, 'x') + "z\xB1"));
  const VtermScreen& screen = editor.screen();
  // Row 1 still holds the picture: a scroll caused by writing the last cell would have pushed it
  // off the top.
  EXPECT_EQ("Screen 1", screen.rowText(1).substr(0, 8));
  EXPECT_EQ(24, screen.findRow("~s Sysop name"));
  EXPECT_EQ(25, screen.findRow(std::string(78, 'x') + "z\xB1"));
  editor.types("\r\r\x1b");
  EXPECT_EQ(0, editor.wait());
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\n" + std::string(78, 'x') + "z\r\n"));
}

// A window made too small gets a notice in place of a jumble, and its
// screen back the moment it is large enough again, before any key.
TEST(LorvexcfgProcess, AResizedTerminalIsPaintedAgainAtOnce) {
  const ScratchDirectory dir;
  addPicture(dir);
  LorvexcfgProcess editor({{dir.path().string()}});
  ASSERT_TRUE(editor.shows(kMainMenu));
  editor.types("D");
  ASSERT_TRUE(editor.shows("Enter a description for this chatter"));
  editor.resize(60, 20);
  ASSERT_TRUE(editor.shows("lorvexcfg needs at least 80x25; this terminal is 60x20."));
  // findRow counts rows from 1 and gives 0 for text that is on no row, so this says the picture is
  // gone while the notice is up.
  EXPECT_EQ(0, editor.screen().findRow("Screen 1"));
  editor.resize(80, 25);
  ASSERT_TRUE(editor.shows("Enter a description for this chatter"));
  const VtermScreen& screen = editor.screen();
  EXPECT_EQ("Screen 1", screen.rowText(1).substr(0, 8));
  EXPECT_EQ(0, screen.findRow("lorvexcfg needs"));
  // The default text is back in its entry field with the fill after it, so the entry went on
  // through both resizes.
  EXPECT_EQ(25, screen.findRow("ANSi #1\xB1"));
  // Typed text replaces the default in the field: the file must hold Tea, not ANSi #1Tea.
  editor.types("Tea\r\x1b");
  EXPECT_EQ(0, editor.wait());
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\nTea\r\n"));
}

struct CharsetCase {
  std::string name;
  ProcessStart start;          // the folder is added as the last argument
  std::string pictureBytes;    // how ╔═╗ of the picture reaches the terminal
  std::string typedE;          // é as the terminal sends it
};

// Shows the picture's ╔═╗ and types é into the description.
void paintsAndReadsKeysIn(const CharsetCase& c) {
  const ScratchDirectory dir;
  addPicture(dir, "\xC9\xCD\xBB Screen 1");
  ProcessStart start = c.start;
  start.arguments.push_back(dir.path().string());
  LorvexcfgProcess editor(start);
  ASSERT_TRUE(editor.shows(kMainMenu));
  // The screen model gives its text in code page 437 whatever the terminal takes, so this check is
  // the same for each case; the raw bytes are checked apart, just below.
  EXPECT_EQ("\xC9\xCD\xBB Screen 1", editor.screen().rowText(1).substr(0, 12));
  EXPECT_NE(std::string::npos, editor.output().find(c.pictureBytes));
  // The t between the two é shows that a two-byte é ends where it should: a decoder that took one
  // byte too many would lose it.
  editor.types("D" + c.typedE + "t" + c.typedE + "\r");
  ASSERT_TRUE(editor.shows("(\x82t\x82)"));
  editor.types("\x1b");
  EXPECT_EQ(0, editor.wait());
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\n\x82t\x82\r\n"));
}

class TerminalCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(TerminalCharsetTest, PaintsAndReadsKeysInTheTerminalsCharacterSet) { paintsAndReadsKeysIn(GetParam()); }

// The first two cases set the option against the locale: cp437 under a UTF-8 locale, utf8 under C.
// They also cover both spellings, the value as its own argument and after an equals sign. The
// three picture glyphs take nine bytes in UTF-8 and three in code page 437.
INSTANTIATE_TEST_SUITE_P(
    Charsets, TerminalCharsetTest,
    ::testing::Values(CharsetCase{"Cp437ByOption", {{"--charset", "cp437"}, "C.UTF-8", "", ansi::Charset::cp437},
                                  "\xC9\xCD\xBB", "\x82"},
                      CharsetCase{"Utf8ByOption", {{"--charset=utf8"}, "C", "", ansi::Charset::utf8},
                                  "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC3\xA9"},
                      CharsetCase{"Utf8ByTheLocale", {{}, "C.UTF-8", "", ansi::Charset::utf8},
                                  "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC3\xA9"}),
    [](const ::testing::TestParamInfo<CharsetCase>& param) { return param.param.name; });

// A code page 437 locale, made for the test where the system can make one.
TEST(LorvexcfgProcess, ACp437LocaleGetsCp437) {
  const ScratchDirectory locales;
  // With a slash in the name localedef writes to that path, so the locale lands in the scratch
  // folder, which LOCPATH then names.
  const std::string command =
      "localedef -i en_US -f IBM437 '" + (locales.path() / "en_US.IBM437").string() + "' >/dev/null 2>&1";
  static_cast<void>(std::system(command.c_str()));
  // The status of localedef is dropped above; whether the locale is there decides between a run
  // and a skip.
  if (!locales.exists("en_US.IBM437")) GTEST_SKIP() << "localedef cannot make en_US.IBM437 here";
  paintsAndReadsKeysIn(
      {"ByTheLocale", {{}, "en_US.IBM437", locales.path().string(), ansi::Charset::cp437}, "\xC9\xCD\xBB", "\x82"});
}

struct UsageCase {
  std::string name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string output;  // what the terminal was sent, or its beginning
};

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, AnswersWithoutTakingTheTerminal) {
  LorvexcfgProcess editor({GetParam().arguments});
  EXPECT_EQ(GetParam().exitCode, editor.wait());
  // A find of 0 means the output starts with the text, so a screen clear sent before it would fail
  // the test.
  EXPECT_EQ(0U, editor.output().find(GetParam().output)) << editor.output();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, 0, "Usage: lorvexcfg [--charset auto|cp437|utf8] [FOLDER]\r\n\r\n"},
        UsageCase{"Version", {"--version"}, 0, "lorvexcfg " LORVEX_VERSION "\r\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return param.param.name; });

TEST(LorvexcfgProcess, UnknownOptionIsOneLine) {
  LorvexcfgProcess editor({{"--bogus"}});
  EXPECT_EQ(2, editor.wait());
  EXPECT_EQ("lorvexcfg: unknown option --bogus (see lorvexcfg --help)\r\n", editor.output());
}

TEST(LorvexcfgProcess, AWrongFolderKeepsTheMessageAndSaysWhereItLooked) {
  const ScratchDirectory dir;
  LorvexcfgProcess editor({{dir.path().string()}});
  EXPECT_EQ(1, editor.wait());
  // The missing-file message stays on row 2 because the editor leaves the cursor on row 4, where
  // the line printed after it then starts.
  EXPECT_EQ(2, editor.screen().findRow("LORVEX1.ANS missing !"));
  EXPECT_EQ(4, editor.screen().findRow("lorvexcfg: LORVEX1.ANS is not in " +
                                       std::filesystem::canonical(dir.path()).string()));
  EXPECT_EQ((std::vector<std::string>{}), dir.names());
}

}  // namespace
}  // namespace lorvex::editor
