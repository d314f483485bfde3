// A line of the host's own on the bottom row of one side's screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ansi/cell_grid.h"
#include "bbshost/session/terminal_side.h"

namespace lorvex::bbshost {

// The door leaves row 25 alone (its screens use rows 1 to 24), so the host
// writes its notices there. The cells are written as they are, without
// moving the door's cursor or changing its attribute, and taking the
// notice away puts back what the row held, unless the door has painted
// over the notice meanwhile: the door's screen is as it left it.
class RowNotice {
 public:
  static constexpr int kRow = ansi::kRows;

  // Shows text centred on the row (cut at 80 columns), in attribute.
  void show(TerminalSide& side, std::string_view text, std::uint8_t attribute);
  // Puts back what the row held; nothing when no notice shows.
  void clear();
  bool showing() const { return side_ != nullptr; }

 private:
  using Row = std::array<ansi::Cell, ansi::kColumns>;

  static Row rowOf(const ansi::CellGrid& grid);

  TerminalSide* side_ = nullptr;
  Row saved_{};
  Row shown_{};
};

}  // namespace lorvex::bbshost
