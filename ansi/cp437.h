// Code page 437, the IBM PC character set, and its Unicode glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvex::ansi {

// The Unicode glyph a PC shows for byte b (0x00 shows as a blank, 0x01 as ☺, ...).
char32_t cp437ToUnicode(std::uint8_t b);

// The byte whose glyph is c; also accepts the ASCII controls as themselves.
std::optional<std::uint8_t> unicodeToCp437(char32_t c);

// The length a UTF-8 sequence announces by its lead byte: 2 to 4, or 0 for a
// byte that starts no multi-byte sequence (ASCII, continuations, bad leads).
std::size_t utf8SequenceLength(unsigned char lead);

// Code page 437 bytes as UTF-8 glyphs (every byte, controls included, as its glyph).
std::string cp437ToUtf8(std::string_view bytes);

// True when all of text is well-formed UTF-8 (no overlong forms, surrogates,
// code points past U+10FFFF or cut sequences).
bool isUtf8(std::string_view text);

// UTF-8 text as code page 437 bytes; characters without a glyph there are dropped,
// as are malformed sequences, or each shown as unmappable when one is given.
std::string utf8ToCp437(std::string_view utf8, std::optional<char> unmappable = std::nullopt);

namespace literals {
// "≡ Viewing help ≡"_cp437: source text written in UTF-8, used as PC bytes.
std::string operator""_cp437(const char* text, std::size_t length);
}  // namespace literals

}  // namespace lorvex::ansi
