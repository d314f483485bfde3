/*
 * Builds each frame as one string from the difference between the new grid and shown_. attribute_
 * and cursorColumn_ mirror the terminal's state, which lets paintCell() leave out colour changes
 * and cursor moves that are already in effect. The mirror is updated before the bytes are written,
 * so the caller must send each returned string whole and in order.
 */
#include "editor/console/terminal_painter.h"

#include <array>
#include <cstddef>

#include "ansi/glyph_encoding.h"

namespace lorvex::editor {
namespace {

// The PC has blue at bit 0, ANSI red.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The sequence takes the row first: column 5, row 3 gives ESC[3;5H.
std::string cursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string cursorLookSequence(CursorLook look) {
  switch (look) {
    // Nothing to send, since paint() has already hidden the cursor.
    case CursorLook::kHidden: return "";
    case CursorLook::kBlock: return "\x1b[?25h\x1b[2 q";
    case CursorLook::kUnderline: return "\x1b[?25h\x1b[4 q";
  }
  return "";
}

}  // namespace

// The leading 0 clears bold and blink left by the previous cell. Attribute 0x1E gives ESC[0;93;44m
// on utf8 and ESC[0;1;33;44m on cp437; 0x9E has bit 7 set as well and adds ;5 for blink.
std::string sgrOfAttribute(std::uint8_t attribute, ansi::Charset charset) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = foreground >= 8;
  const bool boldForBright = charset == ansi::Charset::cp437;
  const int fore = (bright && !boldForBright ? 90 : 30) + kPcToAnsi[static_cast<std::size_t>(foreground & 7)];
  const int back = 40 + kPcToAnsi[static_cast<std::size_t>(background)];
  std::string sgr = std::string("\x1b[0;") + (bright && boldForBright ? "1;" : "") + std::to_string(fore) + ";" +
                    std::to_string(back);
  if ((attribute & 0x80) != 0) sgr += ";5";
  return sgr + "m";
}

std::string TerminalPainter::paint(const ansi::CellGrid& screen, std::uint16_t cursorShape) {
  std::string out = "\x1b[?25l";
  if (!shown_) {
    out += "\x1b[0m\x1b[2J";
    attribute_.reset();
    cursorColumn_.reset();
  }
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const ansi::Cell& cell = screen.at(column, row);
      // A skipped cell leaves cursorColumn_ behind, so the next changed one gets its own cursor
      // move.
      if (shown_ && shown_->at(column, row) == cell) continue;
      paintCell(out, column, row, cell);
    }
  }
  shown_ = screen;
  out += cursorTo(screen.cursorColumn(), screen.cursorRow());
  // The cursor now stands at the grid's position, not after the last glyph, so the next frame must
  // begin with a move.
  cursorColumn_.reset();
  out += cursorLookSequence(cursorLook(cursorShape));
  return out;
}

void TerminalPainter::paintCell(std::string& out, int column, int row, const ansi::Cell& cell) {
  if (cursorColumn_ != column || cursorRow_ != row) out += cursorTo(column, row);
  if (attribute_ != cell.attribute) {
    out += sgrOfAttribute(cell.attribute, charset_);
    attribute_ = cell.attribute;
  }
  // A terminal of 25 rows that wraps at once would scroll after the last
  // cell of the screen: that one is written with autowrap (DECAWM) off.
  const bool lastCell = column == ansi::kColumns && row == ansi::kRows;
  if (lastCell) out += "\x1b[?7l";
  ansi::appendGlyph(out, cell.glyph, charset_);
  if (lastCell) out += "\x1b[?7h";
  // Past column 80 the terminal may wrap or wait to wrap: position afresh.
  if (column < ansi::kColumns) {
    cursorColumn_ = column + 1;
    cursorRow_ = row;
  } else {
    cursorColumn_.reset();
  }
}

// RawTerminal copies this into a 32-byte buffer for its signal handler; the 15 bytes fit, but a
// longer text would be cut.
std::string TerminalPainter::farewell() { return "\x1b[0m\x1b[0 q\x1b[?25h"; }

}  // namespace lorvex::editor
