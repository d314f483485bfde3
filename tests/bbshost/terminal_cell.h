// What the tests' terminals (libvterm, xterm.js) have in common when they read
// one of their cells as a PC glyph and attribute.
#pragma once

#include <cstdint>

namespace lorvex::bbshost::testing {

// The glyph of a cell that shows a character with no PC form.
inline constexpr std::uint8_t kNoGlyph = 0x01;
// The attribute of a cell whose colours are none of the PC's.
inline constexpr std::uint8_t kUnknownColour = 0xFF;

// ANSI colour order (red at bit 0) and PC order (blue at bit 0) swap bits 0 and 2.
inline int pcColour(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

}  // namespace lorvex::bbshost::testing
