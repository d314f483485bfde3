// The bytes that show a code page 437 glyph on the terminal.
#pragma once

#include <cstdint>
#include <string_view>

#include "ansi/charset.h"

namespace lorvex::editor {

// A utf8 terminal gets the glyph's Unicode character; a cp437 terminal gets
// the byte itself, except for the bytes it would obey as controls (below 0x20,
// and 0x7F), which are sent as a look-alike. Glyph 0x00 is a blank on both.
std::string_view glyphBytes(std::uint8_t glyph, ansi::Charset charset);

}  // namespace lorvex::editor
