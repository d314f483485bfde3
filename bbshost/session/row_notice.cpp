/*
 * Lays a centred line over the bottom row and keeps two copies: the row before it, to put back,
 * and the row as painted, which clear() compares with the screen.
 */
#include "bbshost/session/row_notice.h"

#include <utility>

namespace lorvex::bbshost {

RowNotice::Row RowNotice::rowOf(const ansi::CellGrid& grid) {
  Row row{};
  for (int column = 1; column <= ansi::kColumns; ++column) {
    row[static_cast<std::size_t>(column - 1)] = grid.at(column, kRow);
  }
  return row;
}

void RowNotice::show(TerminalSide& side, std::string_view text, std::uint8_t attribute) {
  // Otherwise saved_ could take an earlier notice for the door's own row.
  clear();
  text = text.substr(0, ansi::kColumns);
  ansi::CellGrid& grid = side.paint();
  saved_ = rowOf(grid);
  // A text of 30 characters starts at index 25 and fills columns 26 to 55.
  const auto start = (static_cast<std::size_t>(ansi::kColumns) - text.size()) / 2;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const bool inText = i >= start && i < start + text.size();
    shown_[i] = ansi::Cell{inText ? static_cast<std::uint8_t>(text[i - start]) : std::uint8_t{' '}, attribute};
    grid.at(static_cast<int>(i) + 1, kRow) = shown_[i];
  }
  side_ = &side;
}

void RowNotice::clear() {
  if (side_ == nullptr) return;
  TerminalSide& side = *std::exchange(side_, nullptr);
  // One changed cell is enough to leave the whole row alone.
  if (side.gone() || rowOf(side.screen()) != shown_) return;
  ansi::CellGrid& grid = side.paint();
  for (std::size_t i = 0; i < saved_.size(); ++i) grid.at(static_cast<int>(i) + 1, kRow) = saved_[i];
}

}  // namespace lorvex::bbshost
