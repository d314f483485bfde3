#include "ansi/cp437.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace lorvex::ansi {

std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

namespace {

// The glyph of every byte as the PC's character generator draws it. 0x00 is
// drawn blank; it stays U+0000 here so that every byte maps back to itself.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct GlyphByte {
  char32_t glyph;
  std::uint8_t byte;
};

// Other code points people use for the same Greek and math glyphs.
constexpr std::array<GlyphByte, 6> kAliases = {{
    {0x03B2, 0xE1},  // β for ß
    {0x2211, 0xE4},  // ∑ for Σ
    {0x03BC, 0xE6},  // μ for µ
    {0x2126, 0xEA},  // Ω (ohm sign)
    {0x2205, 0xED},  // ∅ for φ
    {0x2208, 0xEE},  // ∈ for ε
}};

// Glyphs outside ASCII, sorted by code point for a binary search.
constexpr auto kReverse = [] {
  std::array<GlyphByte, 256 - 0x5F + kAliases.size()> entries{};
  std::size_t count = 0;
  for (std::size_t b = 0; b < kGlyphs.size(); ++b) {
    if (b < 0x20 || b >= 0x7F) {
      entries[count++] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
    }
  }
  for (const GlyphByte& alias : kAliases) entries[count++] = alias;
  std::sort(entries.begin(), entries.end(),
            [](const GlyphByte& a, const GlyphByte& b) { return a.glyph < b.glyph; });
  return entries;
}();

// One decoded UTF-8 sequence: its code point, or nullopt when the bytes at
// the start are malformed; `length` bytes are consumed either way.
struct Decoded {
  std::optional<char32_t> codePoint;
  std::size_t length;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Rejects overlong forms, surrogates and code points past U+10FFFF by the
// allowed range of the second byte.
std::pair<unsigned char, unsigned char> secondByteRange(unsigned char lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

Decoded decodeAt(std::string_view text, std::size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 0) return {std::nullopt, 1};
  constexpr unsigned kLeadBits[] = {0, 0, 0x1Fu, 0x0Fu, 0x07u};
  char32_t value = lead & kLeadBits[length];
  if (text.size() - position < length) return {std::nullopt, 1};
  const auto [low, high] = secondByteRange(lead);
  const auto second = static_cast<unsigned char>(text[position + 1]);
  if (second < low || second > high) return {std::nullopt, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[position + i]);
    if (!isContinuation(byte)) return {std::nullopt, 1};
    value = (value << 6) | (byte & 0x3Fu);
  }
  return {value, length};
}

void appendUtf8(std::string& out, char32_t c) {
  const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t b) { return kGlyphs[b]; }

std::optional<std::uint8_t> unicodeToCp437(char32_t c) {
  // ASCII, its controls included: terminals send those as controls.
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  const auto* found = std::lower_bound(
      kReverse.begin(), kReverse.end(), c,
      [](const GlyphByte& entry, char32_t glyph) { return entry.glyph < glyph; });
  if (found == kReverse.end() || found->glyph != c) return std::nullopt;
  return found->byte;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char byte : bytes) {
    const char32_t glyph = kGlyphs[static_cast<unsigned char>(byte)];
    // A terminal would skip a NUL; the PC draws 0x00 as a blank.
    appendUtf8(out, glyph == 0 ? U' ' : glyph);
  }
  return out;
}

bool isUtf8(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    const Decoded decoded = decodeAt(text, position);
    if (!decoded.codePoint) return false;
    position += decoded.length;
  }
  return true;
}

std::string utf8ToCp437(std::string_view utf8, std::optional<char> unmappable) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t position = 0; position < utf8.size();) {
    const Decoded decoded = decodeAt(utf8, position);
    position += decoded.length;
    const auto byte = decoded.codePoint ? unicodeToCp437(*decoded.codePoint) : std::nullopt;
    if (byte) {
      out.push_back(static_cast<char>(*byte));
    } else if (unmappable) {
      out.push_back(*unmappable);
    }
  }
  return out;
}

namespace literals {

// Source texts are ours: a glyph the PC cannot show is a mistake in the code.
std::string operator""_cp437(const char* text, std::size_t length) {
  const std::string_view utf8(text, length);
  std::string out;
  out.reserve(length);
  for (std::size_t position = 0; position < utf8.size();) {
    const Decoded decoded = decodeAt(utf8, position);
    if (!decoded.codePoint) throw std::invalid_argument("malformed UTF-8 in a _cp437 text");
    const auto byte = unicodeToCp437(*decoded.codePoint);
    if (!byte) throw std::invalid_argument("a _cp437 text holds a character code page 437 has not");
    out.push_back(static_cast<char>(*byte));
    position += decoded.length;
  }
  return out;
}

}  // namespace literals
}  // namespace lorvex::ansi
