// Turns the console's cells into the terminal output that shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ansi/cell_grid.h"
#include "ansi/charset.h"
#include "editor/console/cursor_shape.h"

namespace lorvex::editor {

// Remembers what the terminal shows and sends only the cells that changed,
// in the terminal's character set, each attribute as the 16-colour SGR of its
// PC colours. The first frame clears the terminal and sends every cell.
class TerminalPainter {
 public:
  explicit TerminalPainter(ansi::Charset charset) : charset_(charset) {}

  // The bytes that bring the terminal from the last frame to this one.
  std::string paint(const ansi::CellGrid& screen, std::uint16_t cursorShape);
  // The bytes that give the terminal back to the shell: default colours and cursor.
  static std::string farewell();

 private:
  void paintCell(std::string& out, int column, int row, const ansi::Cell& cell);

  ansi::Charset charset_;
  std::optional<ansi::CellGrid> shown_;
  std::optional<std::uint8_t> attribute_;
  // Where the terminal's cursor stands after the last glyph; empty when unsure.
  std::optional<int> cursorColumn_;
  int cursorRow_ = 0;
};

// "ESC[0;3f;4b(;5)m" for a PC attribute. A utf8 terminal gets bright
// foregrounds as 90-97; a cp437 one, as ANSI.SYS and the BBS clients after it
// know them, as bold ("1;3f").
std::string sgrOfAttribute(std::uint8_t attribute, ansi::Charset charset);

}  // namespace lorvex::editor
