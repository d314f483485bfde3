// The bytes that show a code page 437 glyph on a terminal: bbshost and lorvexcfg paint with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ansi/charset.h"

namespace lorvex::ansi {

// The glyph the terminal ends up showing: a cp437 terminal would take the
// bytes below 0x20 and 0x7F as controls, so it is sent a look-alike instead.
std::uint8_t shownGlyph(std::uint8_t glyph, Charset charset);

// Appends the bytes that show glyph. They are never a control of any kind,
// whatever the door or a person typed.
void appendGlyph(std::string& out, std::uint8_t glyph, Charset charset);

// How many bytes appendGlyph appends for glyph.
std::size_t glyphLength(std::uint8_t glyph, Charset charset);

}  // namespace lorvex::ansi
