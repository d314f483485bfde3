// bbshost/terminal/: a person's terminal as the host sees it: the screen
// encoder and what it is built from, the endpoint interface, output held for
// a terminal that is slow to take it, terminal types.
// Uses ansi/ only.
//
// Turns what a side's screen should show into the bytes its terminal needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ansi/cell_grid.h"
#include "ansi/charset.h"
#include "ansi/glyph_encoding.h"
#include "bbshost/terminal/cursor_move.h"

namespace lorvex::bbshost {

// Keeps what the terminal shows (cells, cursor, attribute) and sends only
// the difference to the screen the door painted, with the shortest attribute
// changes and cursor moves. Like mosh's display: the model and the renderer
// stay apart, and a redraw is one string.
class ScreenEncoder {
 public:
  // c1: what a cp437 terminal makes of bytes 0x80-0x9F; it stays through setCharset.
  explicit ScreenEncoder(ansi::Charset charset, ansi::C1Bytes c1 = ansi::C1Bytes::glyphs);

  ansi::Charset charset() const { return charset_; }
  // A new character set: the terminal is painted afresh.
  void setCharset(ansi::Charset charset);
  // What the terminal shows is no longer known (a shell ran on it, it was
  // resized): the next update clears it and paints everything.
  void forget();
  // How wide the terminal is, if known. Only on one exactly 80 columns wide
  // does the encoder let a glyph wrap to the next row by itself.
  void setTerminalColumns(std::optional<int> columns) { eightyColumns_ = columns == 80; }

  // The bytes that make the terminal show target's cells, with its cursor
  // where target's is.
  std::string update(const ansi::CellGrid& target);
  // The same, looking only at the cells named: the caller promises that every
  // other cell holds what it held at the last update (a grid's written()
  // since then). Once the terminal is forgotten every row is painted anyway.
  std::string update(const ansi::CellGrid& target, const ansi::WrittenCells& changed);

  // What the terminal shows, as far as the encoder knows.
  struct TerminalState {
    ansi::CellGrid cells;
    bool known = false;
    std::optional<Position> cursor;
    // The last column of this row was just written and nothing since.
    std::optional<int> wrapPendingRow;
    std::optional<std::uint8_t> attribute;
  };

 private:
  ansi::Charset charset_;
  ansi::C1Bytes c1_;
  bool eightyColumns_ = false;
  TerminalState state_;
};

}  // namespace lorvex::bbshost
