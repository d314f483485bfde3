// Alt with a letter as a terminal sends it, ESC and the letter in one read,
// through the real key path into the editor: it means nothing there, and
// above all it is no ESC.
#include <gtest/gtest.h>

#include "editor/chatter_editor.h"
#include "editor/console/terminal_keys.h"
#include "editor_test_support.h"

namespace lorvex::editor {
namespace {

using testing::ScratchDirectory;

struct AltCase {
  std::string name;
  std::string bytes;     // the terminal's bytes, all in one read; a lone ESC ends them
  std::string savedLine; // a line LORVEX1.CFG holds afterwards
};

class AltKeyTest : public ::testing::TestWithParam<AltCase> {};

TEST_P(AltKeyTest, IsIgnoredByMenusAndLineEditor) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.ANS", "\x1b[2JScreen 1");
  testing::TerminalPipe terminal;
  terminal.send(GetParam().bytes);
  terminal.closeWriteEnd();
  TerminalKeys keys(terminal.readEnd(), ansi::Charset::utf8);
  testing::RecordingSink sink;
  Console console(keys, sink);
  ChatterEditor editor(console, dir.path());
  EXPECT_EQ(kExitSaved, editor.run().exitCode);
  EXPECT_NE(std::string::npos, dir.read("LORVEX1.CFG").find("\r\n" + GetParam().savedLine + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AltKeyTest,
    ::testing::Values(AltCase{"AltWInTheMainMenu", "\x1bw" "DTea room\r\x1b", "Tea room"},
                      AltCase{"AltShiftWInTheMainMenu", "\x1bW" "DTea room\r\x1b", "Tea room"},
                      AltCase{"AltBInTheDescription", "DTea\x1b" "b room\r\x1b", "Tea room"},
                      AltCase{"AltBInATemplate", "NTS~s\x1b" "b!\r\r\x1b", "~s!"}),
    [](const ::testing::TestParamInfo<AltCase>& param) { return param.param.name; });

}  // namespace
}  // namespace lorvex::editor
