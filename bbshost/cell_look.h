// When two screen cells look the same to a person.
#pragma once

#include <cstdint>

#include "ansi/cell_grid.h"

namespace lorvex::bbshost {

// A glyph drawn as nothing at all: the space, NUL and the no-break space 0xFF.
bool isBlankGlyph(std::uint8_t glyph);

// Same glyph and colours; a blank shows only its background, so its
// foreground and blink do not count.
bool looksAlike(const ansi::Cell& a, const ansi::Cell& b);

}  // namespace lorvex::bbshost
