#include "bbshost/terminal/cursor_move.h"

#include <initializer_list>

namespace lorvex::bbshost {
namespace {

constexpr int kLongestRepeat = 4;  // BS repeated at most this often

std::string csi(int count, char final) {
  std::string text = "\x1b[";
  if (count != 1) text += std::to_string(count);
  text.push_back(final);
  return text;
}

// CUP - cursor position; row and column left out where they are 1.
std::string absolute(Position to) {
  std::string text = "\x1b[";
  if (to.row != 1 || to.column != 1) text += std::to_string(to.row);
  if (to.column != 1) {
    text.push_back(';');
    text += std::to_string(to.column);
  }
  text.push_back('H');
  return text;
}

std::string horizontal(int from, int to) {
  if (to == from) return {};
  if (to > from) return csi(to - from, 'C');  // CUF - cursor forward
  std::string best = csi(from - to, 'D');     // CUB - cursor backward
  if (from - to <= kLongestRepeat && static_cast<std::size_t>(from - to) < best.size()) {
    best = std::string(static_cast<std::size_t>(from - to), '\b');
  }
  std::string viaReturn(1, '\r');
  viaReturn += horizontal(1, to);
  if (viaReturn.size() < best.size()) best = viaReturn;
  return best;
}

// Never a bare LF: a relay may turn it into CR LF.
std::string vertical(int from, int to) {
  if (to == from) return {};
  if (to < from) return csi(from - to, 'A');  // CUU - cursor up
  return csi(to - from, 'B');                 // CUD - cursor down
}

// CR LF for each row down, to column 1: the same through a relay that turns
// LF into CR LF.
std::string newLines(int from, int to) {
  std::string text;
  for (int row = from; row < to; ++row) text += "\r\n";
  return text;
}

}  // namespace

void appendMove(std::string& out, std::optional<Position> from, Position to) {
  if (from == to) return;
  std::string best = absolute(to);
  if (from) {
    std::string viaReturn(1, '\r');
    viaReturn += vertical(from->row, to.row);
    viaReturn += horizontal(1, to.column);
    std::string direct = vertical(from->row, to.row);
    direct += horizontal(from->column, to.column);
    std::string viaNewLines;
    if (to.row > from->row) {
      viaNewLines = newLines(from->row, to.row);
      viaNewLines += horizontal(1, to.column);
    }
    for (std::string* candidate : {&viaReturn, &direct, &viaNewLines}) {
      if (candidate->empty()) continue;
      if (candidate->size() < best.size()) best = std::move(*candidate);
    }
  }
  out += best;
}

}  // namespace lorvex::bbshost
