/*
 * Checks the conversions between code page 437 and Unicode in both directions, for single
 * characters and for whole strings. The string conversion from UTF-8 drops what it cannot convert,
 * or puts a given mark in its place, while the _cp437 literal throws instead.
 */
#include "ansi/cp437.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lorvex::ansi {
namespace {

using namespace literals;

std::string everyByte() {
  std::string bytes;
  // The counter is an int because an 8-bit one would wrap at 255 and never end the loop.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST(Cp437, EveryByteHasAGlyphThatMapsBackToIt) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), byte) << "byte " << b;
  }
}

// The control bytes survive because they are written as their glyphs, such as ☺ for 0x01, and not
// as raw controls.
TEST(Cp437, EveryByteSurvivesUtf8AndBack) {
  std::string expected = everyByte();
  expected[0] = ' ';  // 0x00 is drawn, and so written, as a blank
  EXPECT_EQ(utf8ToCp437(cp437ToUtf8(everyByte())), expected);
}

struct KnownGlyph {
  std::uint8_t byte;
  char32_t glyph;
  std::string utf8;
};

// Zero is the one byte here whose two conversions differ: cp437ToUnicode keeps U+0000, but
// cp437ToUtf8 writes a space.
TEST(Cp437, KnownGlyphs) {
  const KnownGlyph cases[] = {
      {0xB0, U'░', "░"}, {0xC4, U'─', "─"}, {0xCD, U'═', "═"}, {0xF0, U'≡', "≡"},
      {0x01, U'☺', "☺"}, {0x7F, U'⌂', "⌂"}, {0xE1, U'ß', "ß"}, {0x0A, U'◙', "◙"},
      {0x80, U'Ç', "Ç"}, {0xFA, U'·', "·"}, {0xF9, U'∙', "∙"}, {0xFF, U'\u00A0', "\u00A0"},
      {0x41, U'A', "A"}, {0x00, U'\0', " "},
  };
  for (const KnownGlyph& c : cases) {
    // The braces turn the byte into an int, since a uint8_t would be streamed as a character.
    EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << "byte " << int{c.byte};
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << "byte " << int{c.byte};
  }
}

// Low codes are accepted as themselves besides through their glyphs, so U+0001 and ☺ both give
// 0x01. A character without a glyph gives nullopt rather than a substitute byte.
TEST(Cp437, ControlsMapBackFromThemselves) {
  for (char32_t c = 0; c < 0x20; ++c) EXPECT_EQ(unicodeToCp437(c), static_cast<std::uint8_t>(c));
  EXPECT_EQ(unicodeToCp437(0x7F), 0x7F);
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
}

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::string cp437;
};

// A malformed sequence must not swallow the valid text after it: in "\xC3(" the lead byte goes and
// the bracket stays. Decoding has to check the value too, since ED A0 80 would be U+D800 and F4 90
// 80 80 would be U+110000.
TEST(Cp437, Utf8ToCp437) {
  const Utf8Case cases[] = {
      {"accents", "Grüße", "Gr\x81\xE1" "e"},
      {"box", "╔═╗│", "\xC9\xCD\xBB\xB3"},
      {"controls kept", "\x1B[0m\r\n\a\f\x04", "\x1B[0m\r\n\a\f\x04"},
      {"no glyph dropped", "€uro ✓", "uro "},
      {"greek beta as sharp s", "β", "\xE1"},
      {"stray continuation", "a\x80" "b", "ab"},
      {"cut short at the end", "a\xC3", "a"},
      {"bad continuation", "\xC3(", "("},
      {"overlong slash", "\xC0\xAF" "x", "x"},
      {"overlong three bytes", "\xE0\x80\xAF", ""},
      {"surrogate", "\xED\xA0\x80" "x", "x"},
      {"past U+10FFFF", "\xF4\x90\x80\x80" "x", "x"},
      {"invalid lead", "\xFF\xFE" "ok", "ok"},
      {"four bytes, no glyph", "\xF0\x9F\x98\x80!", "!"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(utf8ToCp437(c.utf8), c.cp437) << c.name;
}

// For showing a name: what code page 437 has no glyph for stands as the
// mark given, one for each character or malformed sequence.
TEST(Cp437, Utf8ToCp437WithAMarkForWhatItCannotShow) {
  EXPECT_EQ(utf8ToCp437("caf\xC3\xA9 \xE6\x96\x87\xE6\x9C\xAC.txt", '?'), "caf\x82 ??.txt");
  EXPECT_EQ(utf8ToCp437("a\x80" "b\xC3", '?'), "a?b?");
}

TEST(Cp437, LiteralGivesPcBytes) {
  EXPECT_EQ("≡ Viewing help ≡"_cp437, "\xF0 Viewing help \xF0");
  EXPECT_EQ("\x04│ \x06%-15s\n"_cp437, "\x04\xB3 \x06%-15s\n");
  EXPECT_EQ("\a\f\x1B"_cp437, "\a\f\x1B");
  // The literal goes by its length and not by a terminator, so the zero byte and the b after it
  // are kept.
  EXPECT_EQ("a\0b"_cp437, std::string("a\0b", 3));
}

TEST(Cp437, LiteralRejectsTextThePcCannotShow) {
  EXPECT_THROW(static_cast<void>("price €5"_cp437), std::invalid_argument);
  EXPECT_THROW(static_cast<void>("bad \xC3"_cp437), std::invalid_argument);
}

}  // namespace
}  // namespace lorvex::ansi
