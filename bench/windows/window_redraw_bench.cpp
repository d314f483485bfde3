// The cost of drawing two full chat windows again (every row through
// PrintColored), as Ctrl-R and every full-screen display do, in each colour mode.
#include <benchmark/benchmark.h>

#include <numeric>
#include <string>

#include "bbshost/virtual/virtual_host.h"
#include "door/state/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

constexpr std::string_view kProse =
    "The quick brown fox, 42 years old, jumps over the lazy dog! Does it? Yes: every day at 9:05. ";

// Two windows side by side, 39 columns by 22 rows, every row full of prose.
void fillWindows(Door& door) {
  door.chatter.Window = {ChatterRect{1, 1, 40, 22}, ChatterRect{41, 1, 80, 22}};
  door.chatter.UpperColor = 0x0F;
  door.chatter.LowerColor = 0x17;
  door.chatter.DigitsColor = 0x0E;
  door.chatter.PunctColor = 0x08;
  door.chatter.RestColor = 0x03;
  for (int step = 0; step < 4; ++step) door.config.FadeColor[0][step] = static_cast<std::uint8_t>(8 + step);
  std::iota(door.chat.OutputCharMap.begin(), door.chat.OutputCharMap.end(), std::uint8_t{0});
  ResetWindows(door);
  std::size_t offset = 0;
  for (ChatWindow& window : door.windows.Windows) {
    for (int row = 1; row <= 22; ++row) {
      std::string text;
      for (int i = 0; i < 39; ++i) text.push_back(kProse[offset++ % kProse.size()]);
      window.RowText[static_cast<std::size_t>(row)] = text;
    }
  }
}

void redrawBothWindows(Door& door) {
  for (std::uint8_t index = 0; index < 2; ++index) {
    door.windows.CurrentWindow = index;
    const ChatterRect rect = currentRect(door);
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
      door.host.HostGotoXY(rect.Left, row);
      PrintColored(door, door.windows.Windows[index].RowText[static_cast<std::size_t>(row)]);
    }
  }
}

void BM_RedrawTwoFullWindows(benchmark::State& state) {
  VirtualHost host;
  host.run([&](Host& bound, const std::vector<std::string>&) {
    Door door(bound, host.environment());
    fillWindows(door);
    door.chat.ColorMode = static_cast<std::uint8_t>(state.range(0));
    door.windows.Retyping = true;  // a redraw never animates
    for (auto _ : state) redrawBothWindows(door);
    return 0;
  });
  state.SetItemsProcessed(state.iterations() * 2 * 22 * 39);
}

BENCHMARK(BM_RedrawTwoFullWindows)->ArgName("ColorMode")->DenseRange(0, 3);

}  // namespace
}  // namespace lorvex
