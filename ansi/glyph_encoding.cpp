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

// Printable stand-ins for the glyphs of bytes 0x80-0x9F, for a terminal
// that may read those bytes as C1 controls: the letter without its accent.
constexpr std::array<std::uint8_t, 32> kC1StandIns = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c',  // 80 Ç ü é â ä à å ç
    'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 88 ê ë è ï î ì Ä Å
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u',  // 90 É æ Æ ô ö ò û ù
    'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
};
constexpr std::uint8_t kFirstC1 = 0x80;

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

std::uint8_t shownGlyph(std::uint8_t glyph, Charset charset, C1Bytes c1) {
  if (charset == Charset::utf8) return glyph;
  if (glyph < kControlStandIns.size()) return kControlStandIns[glyph];
  if (glyph == 0x7F) return kDeleteStandIn;
  const bool c1Range = glyph >= kFirstC1 && glyph < kFirstC1 + kC1StandIns.size();
  if (c1Range && c1 == C1Bytes::controls) return kC1StandIns[glyph - kFirstC1];
  return glyph;
}

void appendGlyph(std::string& out, std::uint8_t glyph, Charset charset, C1Bytes c1) {
  if (charset == Charset::utf8) {
    out += utf8Glyph(glyph);
    return;
  }
  out.push_back(static_cast<char>(shownGlyph(glyph, charset, c1)));
}

std::size_t glyphLength(std::uint8_t glyph, Charset charset) {
  return charset == Charset::utf8 ? utf8Glyph(glyph).size() : 1;
}

}  // namespace lorvex::ansi
