/*
 * Looks up the bytes for a glyph in one of two tables of 256 strings, one for each kind of
 * terminal. Both are built on the first call and kept, so the returned views stay valid between
 * calls.
 */
#include "editor/console/terminal_glyphs.h"

#include <array>
#include <string>

#include "ansi/cp437.h"

namespace lorvex::editor {
namespace {

constexpr char kBlock = '\xFE';  // ■, for controls with no closer look-alike

// Printable stand-ins for the glyphs of bytes 0x00-0x1F on a cp437 terminal.
constexpr std::array<char, 32> kControlStandIns = {
    ' ',    'o',    'o',    kBlock, kBlock, kBlock, kBlock, '\xF9',  // 00 blank ☺ ☻ ♥ ♦ ♣ ♠ •
    kBlock, 'o',    kBlock, kBlock, kBlock, kBlock, kBlock, '*',     // 08 ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    '>',    '<',    '\xB3', '!',    'P',    'S',    '\xDC', '\xB3',  // 10 ► ◄ ↕ ‼ ¶ § ▬ ↨
    '^',    'v',    '>',    '<',    '\xC0', '-',    '^',    'v',     // 18 ↑ ↓ → ← ∟ ↔ ▲ ▼
};
constexpr char kDeleteStandIn = '^';  // ⌂

using GlyphTable = std::array<std::string, 256>;

GlyphTable utf8Glyphs() {
  GlyphTable table;
  // Set by hand, which is why the loop starts at 1.
  table[0] = " ";
  for (std::size_t b = 1; b < table.size(); ++b) table[b] = ansi::cp437ToUtf8(std::string(1, static_cast<char>(b)));
  return table;
}

GlyphTable cp437Glyphs() {
  GlyphTable table;
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = std::string(1, static_cast<char>(b));
  // Must follow the identity fill, whose first 32 entries it overwrites: 0x1A, the right arrow,
  // ends up as '>'.
  for (std::size_t b = 0; b < kControlStandIns.size(); ++b) table[b] = std::string(1, kControlStandIns[b]);
  table[0x7F] = std::string(1, kDeleteStandIn);
  return table;
}

}  // namespace

std::string_view glyphBytes(std::uint8_t glyph, ansi::Charset charset) {
  static const GlyphTable kUtf8 = utf8Glyphs();
  static const GlyphTable kCp437 = cp437Glyphs();
  // A std::uint8_t index cannot run past the 256 entries.
  return (charset == ansi::Charset::utf8 ? kUtf8 : kCp437)[glyph];
}

}  // namespace lorvex::editor
