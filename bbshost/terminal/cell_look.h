// When two screen cells look the same to a person.
#pragma once

#include <cstdint>

#include "ansi/cell_grid.h"

namespace lorvex::bbshost {

// A glyph drawn as nothing at all: the space, NUL and the no-break space 0xFF.
inline bool isBlankGlyph(std::uint8_t glyph) { return glyph == ' ' || glyph == 0x00 || glyph == 0xFF; }

// Same glyph and colours; a blank shows only its background, so its
// foreground and blink do not count.
inline bool looksAlike(const ansi::Cell& a, const ansi::Cell& b) {
  constexpr std::uint8_t kBackgroundBits = 0x70;
  if (a == b) return true;
  const bool aBlank = isBlankGlyph(a.glyph);
  if (!aBlank || !isBlankGlyph(b.glyph)) return false;
  return (a.attribute & kBackgroundBits) == (b.attribute & kBackgroundBits);
}

}  // namespace lorvex::bbshost
