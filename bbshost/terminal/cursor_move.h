// Cursor positioning with the fewest bytes.
#pragma once

#include <optional>
#include <string>

namespace lorvex::bbshost {

// A screen position, (column, row) from 1.
struct Position {
  int column = 1;
  int row = 1;
  bool operator==(const Position&) const = default;
};

// Appends the shortest bytes that move a terminal's cursor from `from`
// (nullopt: not known) to `to`: an absolute move, or CR, CR LF, BS and the
// relative moves when they are shorter. Never a bare LF, which a relay may
// turn into CR LF (ENiGMA's door relay does), and never the save/restore-
// cursor codes, which terminals do not agree on. No move scrolls the screen.
void appendMove(std::string& out, std::optional<Position> from, Position to);

}  // namespace lorvex::bbshost
