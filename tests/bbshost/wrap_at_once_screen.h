// A terminal that wraps at once, as the tests' terminal: ANSI.SYS, and the
// BBS clients after it (SyncTERM's CTerm, NetRunner), move the cursor to the
// next row as soon as a glyph lands in column 80, so a glyph in the last cell
// scrolls the whole screen. libvterm and xterm.js wait for the next glyph
// instead; this one is the DOS console model of ansi/ fed the bytes.
#pragma once

#include <string>
#include <string_view>

#include "ansi/ansi_interpreter.h"
#include "ansi/cell_grid.h"

namespace lorvex::bbshost::testing {

class WrapAtOnceScreen {
 public:
  WrapAtOnceScreen() : interpreter_(screen_) {}
  WrapAtOnceScreen(const WrapAtOnceScreen&) = delete;
  WrapAtOnceScreen& operator=(const WrapAtOnceScreen&) = delete;

  // Code page 437 bytes, as a BBS client takes them.
  void feed(std::string_view bytes) { interpreter_.feed(bytes); }
  const ansi::CellGrid& screen() const { return screen_; }

 private:
  ansi::CellGrid screen_;
  ansi::AnsiInterpreter interpreter_;
};

// The differences between what the terminal shows and the grid, as text for a
// failure message; empty when they look alike (the look-alikes sent for
// control glyphs, and a blank's foreground, aside).
std::string describeDifferences(const WrapAtOnceScreen& terminal, const ansi::CellGrid& grid);

}  // namespace lorvex::bbshost::testing
