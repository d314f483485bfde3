/*
 * Compares cells by what shows, so cells with different bytes can match.
 */
#include "bbshost/cell_look.h"

namespace lorvex::bbshost {
namespace {

constexpr std::uint8_t kBackgroundBits = 0x70;

}  // namespace

bool isBlankGlyph(std::uint8_t glyph) { return glyph == ' ' || glyph == 0x00 || glyph == 0xFF; }

bool looksAlike(const ansi::Cell& a, const ansi::Cell& b) {
  const bool aBlank = isBlankGlyph(a.glyph);
  if (aBlank != isBlankGlyph(b.glyph)) return false;
  // A space with 0x17 and a NUL with 0x1F match: both mask to 0x10.
  if (aBlank) return (a.attribute & kBackgroundBits) == (b.attribute & kBackgroundBits);
  return a == b;
}

}  // namespace lorvex::bbshost
