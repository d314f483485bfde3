#include "bbshost/terminal/cursor_move.h"

#include <array>
#include <cstddef>

namespace lorvex::bbshost {
namespace {

constexpr int kLongestRepeat = 4;  // BS repeated at most this often

// The ways to move along a row, and along a column. Each is weighed by its
// length first and written out only once chosen: a cursor move comes with
// nearly every keystroke.
enum class Across { none, forward, backward, backspaces, returnForward };

struct Horizontal {
  Across way = Across::none;
  int count = 0;  // columns to go; for returnForward, from column 1
  std::size_t length = 0;
};

std::size_t digits(int number) {
  std::size_t count = 1;
  for (; number >= 10; number /= 10) ++count;
  return count;
}

// CSI n final, n left out when it is 1.
std::size_t csiLength(int count) { return 3 + (count != 1 ? digits(count) : 0); }

void appendNumber(std::string& out, int number) {
  std::array<char, 12> text{};
  std::size_t at = text.size();
  do {
    text[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  out.append(text.data() + at, text.size() - at);
}

void appendCsi(std::string& out, int count, char final) {
  out += "\x1b[";
  if (count != 1) appendNumber(out, count);
  out.push_back(final);
}

// CUF, CUB, BS repeated, or CR and CUF: the first shortest.
Horizontal horizontal(int from, int to) {
  if (to == from) return {};
  if (to > from) return {Across::forward, to - from, csiLength(to - from)};
  Horizontal best{Across::backward, from - to, csiLength(from - to)};
  const auto back = static_cast<std::size_t>(from - to);
  if (from - to <= kLongestRepeat && back < best.length) best = {Across::backspaces, from - to, back};
  const std::size_t viaReturn = 1 + (to == 1 ? 0 : csiLength(to - 1));
  if (viaReturn < best.length) best = {Across::returnForward, to - 1, viaReturn};
  return best;
}

void append(std::string& out, const Horizontal& move) {
  switch (move.way) {
    case Across::none: return;
    case Across::forward: appendCsi(out, move.count, 'C'); return;   // CUF - cursor forward
    case Across::backward: appendCsi(out, move.count, 'D'); return;  // CUB - cursor backward
    case Across::backspaces: out.append(static_cast<std::size_t>(move.count), '\b'); return;
    case Across::returnForward:
      out.push_back('\r');
      if (move.count > 0) appendCsi(out, move.count, 'C');
      return;
  }
}

// Never a bare LF: a relay may turn it into CR LF.
std::size_t verticalLength(int from, int to) { return from == to ? 0 : csiLength(from > to ? from - to : to - from); }

void appendVertical(std::string& out, int from, int to) {
  if (to < from) appendCsi(out, from - to, 'A');  // CUU - cursor up
  if (to > from) appendCsi(out, to - from, 'B');  // CUD - cursor down
}

// CUP - cursor position; row and column left out where they are 1.
std::size_t absoluteLength(Position to) {
  std::size_t length = 3;
  if (to.row != 1 || to.column != 1) length += digits(to.row);
  if (to.column != 1) length += 1 + digits(to.column);
  return length;
}

void appendAbsolute(std::string& out, Position to) {
  out += "\x1b[";
  if (to.row != 1 || to.column != 1) appendNumber(out, to.row);
  if (to.column != 1) {
    out.push_back(';');
    appendNumber(out, to.column);
  }
  out.push_back('H');
}

enum class Way { absolute, viaReturn, direct, viaNewLines };

// A way and the move along the row it ends with.
struct Route {
  Way way = Way::absolute;
  Horizontal across;
};

// The first shortest of: CUP; CR then the moves down or up and forward; the
// moves down or up and along; CR LF for each row down (the same through a
// relay that turns LF into CR LF) and forward.
Route shortestRoute(Position from, Position to) {
  Route best;
  std::size_t length = absoluteLength(to);
  const std::size_t vertical = verticalLength(from.row, to.row);
  const Horizontal fromStart = horizontal(1, to.column);
  const auto consider = [&](Way way, std::size_t candidate, const Horizontal& across) {
    if (candidate > 0 && candidate < length) {
      best = {way, across};
      length = candidate;
    }
  };
  consider(Way::viaReturn, 1 + vertical + fromStart.length, fromStart);
  const Horizontal along = horizontal(from.column, to.column);
  consider(Way::direct, vertical + along.length, along);
  if (to.row > from.row) {
    consider(Way::viaNewLines, 2 * static_cast<std::size_t>(to.row - from.row) + fromStart.length, fromStart);
  }
  return best;
}

void appendRoute(std::string& out, const Route& route, Position from, Position to) {
  switch (route.way) {
    case Way::absolute: appendAbsolute(out, to); return;
    case Way::viaReturn: out.push_back('\r'); break;
    case Way::direct: break;
    case Way::viaNewLines:
      for (int row = from.row; row < to.row; ++row) out += "\r\n";
      append(out, route.across);
      return;
  }
  appendVertical(out, from.row, to.row);
  append(out, route.across);
}

}  // namespace

void appendMove(std::string& out, std::optional<Position> from, Position to) {
  if (from == to) return;
  if (!from) {
    appendAbsolute(out, to);
    return;
  }
  appendRoute(out, shortestRoute(*from, to), *from, to);
}

}  // namespace lorvex::bbshost
