#include "ansi/glyph_encoding.h"

#include <array>
#include <string_view>

#include "ansi/cp437.h"

namespace lorvex::ansi {
namespace {

constexpr std::uint8_t kBlock = 0xFE;  // ■, for controls with no closer look-alike

// Printable stand-ins for the glyphs of bytes 0x00-0x1F.
constexpr std::array<std::uint8_t, 32> kControlStandIns = {
    ' ',    'o',    'o',    kBlock, kBlock, kBlock, kBlock, 0xF9,  // 00 blank ☺ ☻ ♥ ♦ ♣ ♠ •
    kBlock, 'o',    kBlock, kBlock, kBlock, kBlock, kBlock, '*',   // 08 ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    '>',    '<',    0xB3,   '!',    'P',    'S',    0xDC,   0xB3,  // 10 ► ◄ ↕ ‼ ¶ § ▬ ↨
    '^',    'v',    '>',    '<',    0xC0,   '-',    '^',    'v',   // 18 ↑ ↓ → ← ∟ ↔ ▲ ▼
};
constexpr std::uint8_t kDeleteStandIn = '^';  // ⌂

// UTF-8 of every glyph; the blank of byte 0x00 as a space.
std::array<std::string, 256> utf8Glyphs() {
  std::array<std::string, 256> glyphs;
  glyphs[0].assign(1, ' ');
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    glyphs[static_cast<std::size_t>(byte)] = cp437ToUtf8(std::string_view(&c, 1));
  }
  return glyphs;
}

const std::string& utf8Glyph(std::uint8_t glyph) {
  static const std::array<std::string, 256> glyphs = utf8Glyphs();
  return glyphs[glyph];
}

}  // namespace

std::uint8_t shownGlyph(std::uint8_t glyph, Charset charset) {
  if (charset == Charset::utf8) return glyph;
  if (glyph < kControlStandIns.size()) return kControlStandIns[glyph];
  if (glyph == 0x7F) return kDeleteStandIn;
  return glyph;
}

void appendGlyph(std::string& out, std::uint8_t glyph, Charset charset) {
  if (charset == Charset::utf8) {
    out += utf8Glyph(glyph);
    return;
  }
  out.push_back(static_cast<char>(shownGlyph(glyph, charset)));
}

std::size_t glyphLength(std::uint8_t glyph, Charset charset) {
  return charset == Charset::utf8 ? utf8Glyph(glyph).size() : 1;
}

}  // namespace lorvex::ansi
