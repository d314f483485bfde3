// A simple screen encoder for the chat bench to measure the host's against:
// it paints exactly the cells that changed, one by one, with a plain cursor
// move before each that is not where the last one left the cursor and an SGR
// of only what changed, and a whole screen after a clear when asked to
// repaint. What it sends is achievable on every terminal the host serves;
// an encoder that sends more is wasting bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ansi/cell_grid.h"
#include "ansi/charset.h"
#include "bbshost/terminal/cursor_move.h"

namespace lorvex::bbshost::bench {

class ReferenceEncoder {
 public:
  explicit ReferenceEncoder(ansi::Charset charset) : charset_(charset) {}

  // The bytes that paint the cells of target that the terminal does not show
  // yet and put the cursor where target's is; the whole screen the first time.
  std::string update(const ansi::CellGrid& target);
  // The screen cleared and every cell of target that is not a plain blank
  // painted, as a repaint must for a terminal that may have lost its screen.
  std::string repaint(const ansi::CellGrid& target);

 private:
  void paintChanged(const ansi::CellGrid& target, std::string& out);
  void paintCell(int column, int row, const ansi::Cell& wanted, std::string& out);
  void moveTo(Position to, std::string& out);
  void setAttribute(const ansi::Cell& wanted, std::string& out);

  ansi::Charset charset_;
  bool known_ = false;
  ansi::CellGrid shown_;
  std::optional<Position> cursor_;
  std::optional<std::uint8_t> pen_;
};

}  // namespace lorvex::bbshost::bench
