// Small output steps shared by the chat screen's drawings.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvex {

class Host;
struct Door;

// The byte to send for a glyph: itself, but a bullet for the bell (byte 7,
// "•" in code page 437), which the host would ring instead of painting.
std::uint8_t glyphToSend(std::uint8_t byte);

// Sends each byte as a glyph: a control byte in a name or a settings text
// shows as its glyph (the bell as a bullet) and never clears the screen,
// waits for Enter or rings.
void putGlyphs(Host& host, std::string_view text);

}  // namespace lorvex
