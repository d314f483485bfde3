/*
 * Sets up a home directory with chatters, feeds scripted keys to the chat's main loop and gives
 * the tests the screens and the log to check. A test writes the home and queues its keys and
 * probes first, then calls runChat, which plays them. Each probe key adds a pair of screens to
 * snapshots_ in the order the keys are read, so the vector is filled once runChat returns. redraws
 * reads the log, which is why the home is written with logging on.
 */
#include "tests/sysop_tools/sysop_fixture.h"

#include "ansi/cp437.h"
#include "door/chat/main_loop.h"
#include "door/chat/side_screens.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

// F1: a key the door's hook passes over.
constexpr int kProbeScanCode = 0x3B;

}  // namespace

// Stops at the right edge, so a length that runs past it gives a shorter string.
std::string rowText(const ansi::CellGrid& grid, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= ansi::kColumns; ++c) {
    text.push_back(static_cast<char>(grid.at(c, row).glyph));
  }
  return text;
}

// Each run starts where the one before ended: runs of 11 and 2 cells from column 1 cover 1-11 and
// 12-13. They must fit on the row, as the attribute loop has no edge check.
void expectRuns(const ansi::CellGrid& grid, int column, int row, const std::vector<CellRun>& runs) {
  for (const CellRun& run : runs) {
    const int length = static_cast<int>(run.text.size());
    EXPECT_EQ(rowText(grid, column, row, length), run.text) << "from column " << column << " of row " << row;
    std::vector<std::uint8_t> attributes;
    for (int c = column; c < column + length; ++c) attributes.push_back(grid.at(c, row).attribute);
    EXPECT_EQ(attributes, std::vector<std::uint8_t>(run.text.size(), run.attribute))
        << "from column " << column << " of row " << row;
    column += length;
  }
}

void SysopToolsFixture::writeChatterHome(int numChatters, const std::vector<std::string>& extraIniLines,
                                         int count) {
  std::vector<std::string> lines = extraIniLines;
  lines.emplace_back("Logging");
  std::string ini = iniText(lines);
  const std::string fixed = "NumChatters = 1\r\n";
  // Relies on iniText holding exactly this line; without it find gives npos and replace throws.
  ini.replace(ini.find(fixed), fixed.size(), "NumChatters = " + std::to_string(numChatters) + "\r\n");
  host_.writeHomeFile("LORVEX.INI", ini);
  // A settings cache from an earlier run in this home would outlive an INI
  // rewritten within the same two seconds.
  std::filesystem::remove(host_.homeDir() / "LORVEX.BCF");
  // A negative count means one set of files for each of numChatters; 0 writes none.
  for (int number = 1; number <= (count < 0 ? numChatters : count); ++number) writeChatter(number);
}

void SysopToolsFixture::writeChatter(int number, const std::string& description) {
  const std::string name = "LORVEX" + std::to_string(number);
  host_.writeHomeFile(name + ".CFG", chatterText(description));
  host_.writeHomeFile(name + ".ANS", "\x1b[2J\x1b[1;1H\x1b[0;36mPicture " + std::to_string(number) + "\x1a");
}

void SysopToolsFixture::queue(const Script& keys) {
  for (const auto& key : keys) host_.queue(key);
}

void SysopToolsFixture::probe() { host_.sysopExtendedKey(kProbeScanCode); }

void SysopToolsFixture::runChat(const std::function<void(Door&)>& after) {
  withDoor({}, [&](Door& door) {
    door.host.HostInstallKeyHook(LORVEX_HOOK_SYSOP_KEYS, [this, &door](int key) {
      // An extended key arrives as its scan code times 256, here 0x3B00; other keys go on to the
      // door's own hook.
      if (key != kProbeScanCode * 256) return SysopKeyHook(door, key);
      snapshots_.push_back({host_.sysopScreen(), host_.callerScreen()});
      return 1;
    });
    RunMainLoop(door);
    if (after) after(door);
  });
}

int SysopToolsFixture::redraws() const {
  const std::string log = logText();
  const std::string line = "≡ Redrawing screen ≡"_cp437;
  int count = 0;
  for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  return count;
}

}  // namespace lorvex::testing
