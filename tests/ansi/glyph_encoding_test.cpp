// The bytes each glyph goes out as: UTF-8 to a modern terminal, one byte to a
// cp437 one, and never a byte a terminal could take as a control.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ansi/glyph_encoding.h"

namespace lorvex::ansi {
namespace {

std::string bytesOf(std::uint8_t glyph, Charset charset, C1Bytes c1) {
  std::string out;
  appendGlyph(out, glyph, charset, c1);
  return out;
}

struct GlyphCase {
  std::uint8_t glyph;
  std::string bbsClient;   // cp437, 0x80-0x9F shown as PC glyphs
  std::string console;     // cp437 on a terminal that may read C1
  std::string utf8;
};

TEST(GlyphEncoding, EachGlyphGoesOutAsItsBytes) {
  const GlyphCase cases[] = {
      {'A', "A", "A", "A"},
      {0x00, " ", " ", " "},
      {0x01, "o", "o", "\xE2\x98\xBA"},          // ☺
      {0x1B, "<", "<", "\xE2\x86\x90"},          // ←
      {0x7F, "^", "^", "\xE2\x8C\x82"},          // ⌂
      {0x80, "\x80", "C", "\xC3\x87"},           // Ç
      {0x82, "\x82", "e", "\xC3\xA9"},           // é
      {0x9B, "\x9B", "c", "\xC2\xA2"},           // ¢, CSI as C1
      {0x9C, "\x9C", "L", "\xC2\xA3"},           // £, ST as C1
      {0x9D, "\x9D", "Y", "\xC2\xA5"},           // ¥, OSC as C1
      {0x9F, "\x9F", "f", "\xC6\x92"},           // ƒ
      {0xA0, "\xA0", "\xA0", "\xC3\xA1"},        // á
      {0xDB, "\xDB", "\xDB", "\xE2\x96\x88"},    // █
      {0xFF, "\xFF", "\xFF", "\xC2\xA0"},        // no-break space
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(bytesOf(c.glyph, Charset::cp437, C1Bytes::glyphs), c.bbsClient) << int{c.glyph};
    EXPECT_EQ(bytesOf(c.glyph, Charset::cp437, C1Bytes::controls), c.console) << int{c.glyph};
    EXPECT_EQ(bytesOf(c.glyph, Charset::utf8, C1Bytes::controls), c.utf8) << int{c.glyph};
    EXPECT_EQ(glyphLength(c.glyph, Charset::utf8), c.utf8.size());
  }
}

// Whatever a person typed, a terminal that reads C1 gets no byte of 0x00-0x1F,
// 0x7F or 0x80-0x9F from a glyph, and shows each as the glyph shownGlyph says.
TEST(GlyphEncoding, NoGlyphIsAControlOnATerminalThatReadsC1) {
  for (int glyph = 0; glyph < 256; ++glyph) {
    const std::string bytes = bytesOf(static_cast<std::uint8_t>(glyph), Charset::cp437, C1Bytes::controls);
    ASSERT_EQ(bytes.size(), 1u);
    const auto byte = static_cast<std::uint8_t>(bytes[0]);
    EXPECT_FALSE(byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) << glyph;
    EXPECT_EQ(byte, shownGlyph(static_cast<std::uint8_t>(glyph), Charset::cp437, C1Bytes::controls));
  }
}

}  // namespace
}  // namespace lorvex::ansi
