// Where the console's picture goes: the terminal, or nowhere in tests.
#pragma once

#include <cstdint>

#include "ansi/cell_grid.h"

namespace lorvex::editor {

class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  // Shows the cells, with the hardware cursor at the grid's cursor in the given BIOS shape.
  virtual void show(const ansi::CellGrid& screen, std::uint16_t cursorShape) = 0;
};

}  // namespace lorvex::editor
