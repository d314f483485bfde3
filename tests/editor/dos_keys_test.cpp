/*
 * Checks the decoder that turns terminal bytes into the key codes a DOS program reads. Bytes go in
 * through feed(), timeout() reports that the escape delay has passed, and nextKey() hands out
 * codes until it returns nothing. Tables cover a UTF-8 and a code page 437 terminal, and a last
 * test feeds one sequence in pieces. An extended key comes out as two codes, 0 and then the scan
 * code.
 */
#include "editor/console/dos_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvex::editor {
namespace {

struct KeyCase {
  std::string name;
  std::string bytes;
  bool pause;  // the escape delay passes after the bytes
  std::vector<std::uint8_t> keys;
};

class DosKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DosKeysTest, GivesTheDosKeyCodes) {
  DosKeys decoder(ansi::Charset::utf8);
  decoder.feed(GetParam().bytes);
  // The delay is reported after the bytes are fed and before a key is taken, so it settles
  // whatever the decoder still holds back.
  if (GetParam().pause) decoder.timeout();
  std::vector<std::uint8_t> keys;
  while (const auto key = decoder.nextKey()) keys.push_back(*key);
  EXPECT_EQ(GetParam().keys, keys);
}

using Keys = std::vector<std::uint8_t>;

// Sequences with no DOS key vanish whole: "\x1b[15~x" gives just x, and forty digits followed by A
// give no Up. Alt with a letter is dropped, but Escape before "." gives both keys. C3 A9 is é,
// 0x82 in code page 437, while the euro sign has no place there. The smiley's place is 1, a
// control code, so it must not pass as a key. A NUL is dropped, since 0 announces an extended key.
// Its string needs an explicit length, or it would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosKeysTest,
    ::testing::Values(
        KeyCase{"Up", "\x1b[A", false, Keys{0, 72}}, KeyCase{"Down", "\x1b[B", false, Keys{0, 80}},
        KeyCase{"Right", "\x1b[C", false, Keys{0, 77}}, KeyCase{"Left", "\x1b[D", false, Keys{0, 75}},
        KeyCase{"ApplicationDown", "\x1bOB", false, Keys{0, 80}}, KeyCase{"Home", "\x1b[H", false, Keys{0, 71}},
        KeyCase{"End", "\x1b[F", false, Keys{0, 79}}, KeyCase{"HomeTilde", "\x1b[1~", false, Keys{0, 71}},
        KeyCase{"HomeRxvt", "\x1b[7~", false, Keys{0, 71}}, KeyCase{"EndTilde", "\x1b[4~", false, Keys{0, 79}},
        KeyCase{"EndRxvt", "\x1b[8~", false, Keys{0, 79}}, KeyCase{"Ins", "\x1b[2~", false, Keys{0, 82}},
        KeyCase{"Del", "\x1b[3~", false, Keys{0, 83}}, KeyCase{"CtrlRight", "\x1b[1;5C", false, Keys{0, 77}},
        KeyCase{"FunctionKeyDropped", "\x1b[15~x", false, Keys{'x'}},
        KeyCase{"DeleteIsBackspace", "\x7f", false, Keys{8}}, KeyCase{"CtrlHIsBackspace", "\x08", false, Keys{8}},
        KeyCase{"CarriageReturn", "\r", false, Keys{13}}, KeyCase{"LineFeed", "\n", false, Keys{13}},
        KeyCase{"CrLfIsOneEnter", "\r\n", false, Keys{13}}, KeyCase{"TwoEnters", "\r\r", false, Keys{13, 13}},
        KeyCase{"LoneEscapeWaits", "\x1b", false, Keys{}}, KeyCase{"LoneEscapeAfterDelay", "\x1b", true, Keys{27}},
        KeyCase{"AltLetterIsDropped", "\x1bw\x1b" "Bx", false, Keys{'x'}},
        KeyCase{"EscapeThenPunctuation", "\x1b.", false, Keys{27, '.'}},
        KeyCase{"TwoEscapes", "\x1b\x1b", true, Keys{27, 27}},
        KeyCase{"UnfinishedSequenceAfterDelayIsDropped", "\x1b[", true, Keys{}},
        KeyCase{"Utf8ToCodePage437", "\xc3\xa9\xe2\x96\x92", false, Keys{0x82, 0xB1}},
        KeyCase{"NoCodePage437Glyph", "\xe2\x82\xac" "a", false, Keys{'a'}},
        KeyCase{"GlyphOfAControlIsNoKey", "\xe2\x98\xba", false, Keys{}},
        KeyCase{"BrokenUtf8", "\xc3" "a\x80", false, Keys{'a'}}, KeyCase{"NulIsNoKey", std::string("\0a", 2), false,
                                                                    Keys{'a'}},
        KeyCase{"Mixed", "a\x1b[Ab", false, Keys{'a', 0, 72, 'b'}},
        KeyCase{"EndlessSequenceDropped", "\x1b[" + std::string(40, '1') + "Az", false, Keys{'z'}}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

class Cp437DosKeysTest : public ::testing::TestWithParam<KeyCase> {};

// A code page 437 terminal sends its glyphs as single bytes.
TEST_P(Cp437DosKeysTest, GivesTheBytesAsTheyCome) {
  DosKeys decoder(ansi::Charset::cp437);
  decoder.feed(GetParam().bytes);
  if (GetParam().pause) decoder.timeout();
  std::vector<std::uint8_t> keys;
  while (const auto key = decoder.nextKey()) keys.push_back(*key);
  EXPECT_EQ(GetParam().keys, keys);
}

// C3 A9, one key on a UTF-8 terminal, is two glyphs here, and a lone 0x80 is a key, not broken
// text. Escape sequences and Delete are decoded as before.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp437DosKeysTest,
    ::testing::Values(KeyCase{"Glyphs", "\x82t\xe9\xb1", false, Keys{0x82, 't', 0xE9, 0xB1}},
                      KeyCase{"Utf8IsTwoGlyphs", "\xc3\xa9", false, Keys{0xC3, 0xA9}},
                      KeyCase{"CursorKey", "\x1b[D\x80", false, Keys{0, 75, 0x80}},
                      KeyCase{"AltLetterIsDropped", "\x1bw\x9a", false, Keys{0x9A}},
                      KeyCase{"DeleteIsBackspace", "\x7f", false, Keys{8}}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST(DosKeys, ASequenceSplitAcrossReadsIsOneKey) {
  DosKeys decoder(ansi::Charset::utf8);
  decoder.feed("\x1b");
  // After a lone Escape the decoder cannot tell the key from the start of a sequence, so it
  // reports that it is waiting.
  EXPECT_TRUE(decoder.waiting());
  decoder.feed("[");
  decoder.feed("3~");
  EXPECT_FALSE(decoder.waiting());
  // This 0 is a real code, the first half of Del. It differs from the empty result that marks the
  // end.
  EXPECT_EQ(0, decoder.nextKey());
  EXPECT_EQ(83, decoder.nextKey());
  EXPECT_EQ(std::nullopt, decoder.nextKey());
}

}  // namespace
}  // namespace lorvex::editor
