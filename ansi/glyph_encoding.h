// The bytes that show a code page 437 glyph on a terminal: bbshost and lorvexcfg paint with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ansi/charset.h"

namespace lorvex::ansi {

// What a cp437 terminal makes of the bytes 0x80-0x9F. BBS clients (SyncTERM,
// NetRunner and the like) show the PC glyphs Ç ü é ... ƒ; a terminal in a
// code page 437 locale (the Linux console, an emulator set to CP437) may
// take them as C1 controls: 0x9B is CSI there, 0x9D starts a window title.
enum class C1Bytes { glyphs, controls };

// The glyph the terminal ends up showing: a cp437 terminal would take the
// bytes below 0x20 and 0x7F as controls, and one that reads C1 the bytes
// 0x80-0x9F too, so it is sent a look-alike instead.
std::uint8_t shownGlyph(std::uint8_t glyph, Charset charset, C1Bytes c1 = C1Bytes::glyphs);

// Appends the bytes that show glyph. They are never a control of any kind,
// whatever the door or a person typed.
void appendGlyph(std::string& out, std::uint8_t glyph, Charset charset, C1Bytes c1 = C1Bytes::glyphs);

// How many bytes appendGlyph appends for glyph.
std::size_t glyphLength(std::uint8_t glyph, Charset charset);

}  // namespace lorvex::ansi
