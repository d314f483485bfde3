// enterpex: its one-line prompt and its wait for Enter.
#include <gtest/gtest.h>

#include <vector>

#include "ansi/cp437.h"
#include "bbshost/virtual/virtual_host.h"
#include "pausepex/enter_prompt.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

struct CellRun {
  std::string text;
  std::uint8_t attribute;
};

// The screens as they are when the sysop's F1 reaches the hook.
struct Watcher {
  VirtualHost* host;
  std::vector<ansi::CellGrid> callerScreens;

  static int onKey(void* self, int /*key*/) {
    auto& watcher = *static_cast<Watcher*>(self);
    watcher.callerScreens.push_back(watcher.host->callerScreen());
    return 1;
  }
};

TEST(EnterPexTest, PromptStandsOnAFreshLineAndWaitsForEnter) {
  VirtualHost host;
  const LorvexHostApi& api = host.api();
  api.HostPrint(api.host, "abc");
  Watcher watcher{&host, {}};
  api.HostInstallKeyHook(api.host, LORVEX_HOOK_SYSOP_KEYS, &Watcher::onKey, &watcher);
  host.sysopExtendedKey(0x3B);
  host.callerTypes("x\ry");
  EXPECT_EQ(host.run(EnterPexMain, {"ignored"}), 0);

  // Enter ended the wait, and nothing after it was read.
  EXPECT_EQ(api.HostPollKey(api.host), 'y');
  ASSERT_EQ(watcher.callerScreens.size(), 1u);
  const ansi::CellGrid& screen = watcher.callerScreens[0];
  EXPECT_EQ(screen, host.callerScreen());
  const std::vector<CellRun> runs = {
      {std::string(20, ' ') + "·─-"_cp437, 0x05}, {"── "_cp437, 0x0D}, {"∙ "_cp437, 0x8C}, {"H", 0x0F},
      {"it ", 0x07}, {"[", 0x03}, {"ENTER", 0x0B}, {"] ", 0x03}, {"t", 0x0F}, {"o ", 0x07}, {"c", 0x0F},
      {"ontinue ", 0x07}, {"∙ "_cp437, 0x8C}, {"─-"_cp437, 0x0D}, {"──·"_cp437, 0x05}, {" ", 0x07}};
  int column = 1;
  for (const CellRun& run : runs) {
    for (const char glyph : run.text) {
      EXPECT_EQ(screen.at(column, 2).glyph, static_cast<std::uint8_t>(glyph)) << "column " << column;
      EXPECT_EQ(screen.at(column, 2).attribute, run.attribute) << "column " << column;
      ++column;
    }
  }
  EXPECT_EQ(column, 61);  // 59 columns, then the untouched one after them
}

}  // namespace
}  // namespace lorvex
