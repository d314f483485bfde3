/*
 * Feeds terminal input to a KeyDecoder and compares the key numbers it appends to a vector: a byte
 * value for a character or control, extendedKey of a scan code for cursor, function and Alt keys.
 * The decoder keeps an unfinished sequence between feed calls and reports it through holding; the
 * next bytes complete it or break it, or timeOut settles it. The table covers most of the rules
 * one byte at a time, and two separate tests cover the one-byte mode and a sequence split across
 * reads.
 */
#include "ansi/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi/pc_keys.h"

namespace lorvex::ansi {
namespace {

struct KeyCase {
  const char* name;
  // The same byte can be a different key: 0xEA, which is 'j' with the high bit set, ends as Alt-J
  // on a UTF-8 terminal but stays the character 0xEA on a cp437 one.
  Charset charset;
  // A std::string, so that a case can contain a zero byte.
  std::string bytes;
  // A lone ESC gives 27 only when this is set; until then it could still begin a sequence, and no
  // key is reported.
  bool timeOut;  // the wait for more bytes ends after them
  // The complete list in order, so a surplus key fails as well as a missing one: "\r\n\r\r" must
  // give three 13s, the line feed right after a carriage return adding none.
  std::vector<int> keys;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, DecodesTheBytes) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder(c.charset);
  std::vector<int> keys;
  // Byte by byte, as a slow connection hands them over.
  for (const char byte : c.bytes) decoder.feed(std::string_view(&byte, 1), keys);
  // Called once, after the last byte, so it settles only what the bytes left open.
  if (c.timeOut) decoder.timeOut(keys);
  EXPECT_EQ(keys, c.keys);
  // After the time-out nothing may still be held. Without it a case may rightly end in the middle
  // of a sequence, so holding is not checked there.
  EXPECT_FALSE(decoder.holding() && c.timeOut);
}

constexpr Charset kUtf8 = Charset::utf8;
constexpr Charset kCp437 = Charset::cp437;
constexpr int x(int scanCode) { return extendedKey(scanCode); }

// On cp437, a byte run may be UTF-8 or separate characters. C3 A9 becomes one key, 0x82, as é has
// a place in the code page. CD BB would be U+037B, which has none, so both bytes pass as keys; a
// well-formed sequence of three or four bytes without a place is dropped instead. Bytes that turn
// out not to be UTF-8 are given back one by one, and an ESC after them still starts its own
// sequence. The case name becomes the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTable,
    ::testing::Values(
        KeyCase{"PlainText", kUtf8, "Hi!", false, {'H', 'i', '!'}},
        KeyCase{"ControlKeysStayControls", kUtf8, "\x0f\x12", false, {0x0F, 0x12}},
        KeyCase{"DeleteIsBackspace", kUtf8, "\x7f", false, {8}},
        KeyCase{"LineFeedIsEnter", kUtf8, "\n", false, {13}},
        KeyCase{"CrLfIsOneEnter", kUtf8, "\r\n\r\r", false, {13, 13, 13}},
        KeyCase{"LfAfterAKeyAfterCrIsEnter", kCp437, "\r\x1b[A\n", false, {13, x(kScanUp), 13}},
        KeyCase{"NulIsNoKey", kUtf8, std::string("\0a", 2), false, {'a'}},
        KeyCase{"LoneEscapeAfterTheWait", kUtf8, "\x1b", true, {27}},
        KeyCase{"EscapeIsHeldUntilTheWaitEnds", kUtf8, "\x1b", false, {}},
        KeyCase{"TwoEscapes", kUtf8, "\x1b\x1b", true, {27, 27}},
        KeyCase{"ThreeEscapes", kUtf8, "\x1b\x1b\x1b", true, {27, 27, 27}},
        // Alt with an arrow from urxvt and PuTTY (ESC ESC [ D), GNU screen (ESC ESC O D): the arrow.
        KeyCase{"AltArrowAsAnEscapePrefixIsTheArrow", kUtf8, "\x1b\x1b[D\x1b\x1bOC\x1b\x1b[1;5C", false,
                {x(kScanLeft), x(kScanRight), x(kScanRight)}},
        KeyCase{"EscapeThenAltLetter", kUtf8, "\x1b\x1bj", false, {27, x(kScanAltJ)}},
        KeyCase{"EscapeThenEscapeThenEnter", kCp437, "\x1b\x1b\r", false, {27, 27, 13}},
        KeyCase{"CursorKeys", kUtf8, "\x1b[A\x1b[B\x1b[C\x1b[D", false,
                {x(kScanUp), x(kScanDown), x(kScanRight), x(kScanLeft)}},
        KeyCase{"ApplicationCursorKeys", kUtf8, "\x1bOA\x1bOD", false, {x(kScanUp), x(kScanLeft)}},
        KeyCase{"ModifiedCursorKeyIsTheKey", kUtf8, "\x1b[1;5C", false, {x(kScanRight)}},
        // urxvt's Shift-Right, Shift-Left, Ctrl-Up, Ctrl-Down (rxvt's terminfo: kRIT=\E[c, kLFT=\E[d).
        KeyCase{"RxvtModifiedCursorKeysAreTheKeys", kUtf8, "\x1b[c\x1b[d\x1bOa\x1bOb", false,
                {x(kScanRight), x(kScanLeft), x(kScanUp), x(kScanDown)}},
        KeyCase{"HomeAndEnd", kUtf8, "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", false,
                {x(kScanHome), x(kScanEnd), x(kScanHome), x(kScanEnd), x(kScanHome)}},
        KeyCase{"InsDelPageKeys", kUtf8, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", false,
                {x(kScanInsert), x(kScanDelete), x(kScanPageUp), x(kScanPageDown)}},
        KeyCase{"FunctionKeys", kUtf8, "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[[A", false,
                {x(0x3B), x(0x3E), x(0x3F), x(0x44), x(0x3B)}},
        KeyCase{"AltLetter", kUtf8, "\x1bj\x1bJ", false, {x(kScanAltJ), x(kScanAltJ)}},
        KeyCase{"AltO", kUtf8, "\x1bO", true, {x(0x18)}},
        KeyCase{"MetaLetterOnUtf8", kUtf8, "\xea", true, {x(kScanAltJ)}},
        // rxvt's Shift-Delete, Shift-Home, Shift-End; a reply with "$" in it (DECRPM) stays dropped whole.
        KeyCase{"RxvtShiftedKeysAreTheKeys", kUtf8, "\x1b[3$a\x1b[7$\x1b[8$b\x1b[4;2$yc", false,
                {x(kScanDelete), 'a', x(kScanHome), x(kScanEnd), 'b', 'c'}},
        KeyCase{"ShiftTab", kUtf8, "\x1b[Z", false, {x(kScanShiftTab)}},
        KeyCase{"EscapeThenEnter", kUtf8, "\x1b\r", false, {27, 13}},
        KeyCase{"UnknownSequenceIsDroppedWhole", kUtf8, "\x1b[99~a", false, {'a'}},
        KeyCase{"MouseReportIsDroppedWhole", kUtf8, "\x1b[<0;12;5Mb", false, {'b'}},
        KeyCase{"FocusReportIsDropped", kUtf8, "\x1b[I\x1b[O", false, {}},
        KeyCase{"OverlongSequenceIsDroppedWhole", kUtf8, "\x1b[" + std::string(40, '1') + "~c", false, {'c'}},
        KeyCase{"UnfinishedSequenceIsDropped", kUtf8, "\x1b[1;", true, {}},
        KeyCase{"Utf8BecomesCp437", kUtf8, "\xc3\xa9\xe2\x95\x94", false, {0x82, 0xC9}},
        KeyCase{"Utf8OutsideCp437IsDropped", kUtf8, "\xe2\x82\xac\xf0\x9f\x98\x80z", false, {'z'}},
        KeyCase{"Utf8ForAControlGlyphIsDropped", kUtf8, "\xe2\x98\xba", false, {}},
        KeyCase{"BrokenUtf8IsDropped", kUtf8, "\xdfq\xbf", false, {'q'}},
        KeyCase{"Cp437BytesPass", kCp437, "\x82\xc9\xff", false, {0x82, 0xC9, 0xFF}},
        KeyCase{"Cp437CursorKey", kCp437, "\x1b[D", false, {x(kScanLeft)}},
        // A UTF-8 caller behind a BBS that passes its keys through raw.
        KeyCase{"Utf8OnCp437IsTheCharacter", kCp437, "\xc3\xa9\xc2\xbd\xe2\x96\x91", false, {0x82, 0xAB, 0xB0}},
        KeyCase{"Utf8OutsideCp437IsDroppedOnCp437", kCp437, "\xe2\x82\xac\xf0\x9f\x98\x80z", false, {'z'}},
        // "═╗█▓─┐": pairs that read as UTF-8 for characters code page 437 has not.
        KeyCase{"Cp437GlyphPairsThatLookLikeUtf8Pass", kCp437, "\xcd\xbb\xdb\xb2\xc4\xbf", false,
                {0xCD, 0xBB, 0xDB, 0xB2, 0xC4, 0xBF}},
        KeyCase{"TwoByteUtf8OutsideCp437IsDropped", kUtf8, "\xcd\xbb\xc5\x82z", false, {'z'}},
        KeyCase{"Utf8ForAControlGlyphIsDroppedOnCp437", kCp437, "\xe2\x98\xba", false, {}},
        KeyCase{"LeadByteWaitsOnCp437", kCp437, "\xdb", false, {}},
        KeyCase{"LoneLeadByteIsCp437AfterTheWait", kCp437, "\xdb", true, {0xDB}},
        KeyCase{"Cp437BytesThatMakeNoUtf8Pass", kCp437, "\xb0\xb1\xdb\xdb ", false, {0xB0, 0xB1, 0xDB, 0xDB, 0x20}},
        KeyCase{"BrokenUtf8IsCp437OnCp437", kCp437, "\xe2\x96q\xe2\x1b[D", false,
                {0xE2, 0x96, 'q', 0xE2, x(kScanLeft)}},
        KeyCase{"MalformedUtf8IsCp437OnCp437", kCp437, "\xe0\x80\x80\xed\xa0\x80", false,
                {0xE0, 0x80, 0x80, 0xED, 0xA0, 0x80}},
        KeyCase{"UnfinishedUtf8IsCp437AfterTheWait", kCp437, "\xe2\x96", true, {0xE2, 0x96}},
        KeyCase{"NoMetaKeysOnCp437", kCp437, "\xea!", false, {0xEA, '!'}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A caller known to send code page 437 only: no two bytes make one character.
TEST(KeyDecoder, OneByteEachKeepsEveryCp437Byte) {
  KeyDecoder decoder(Charset::cp437, Cp437Keys::oneByteEach);
  std::vector<int> keys;
  // By default C3 A9 would join into 0x82 and E2 96 91 into 0xB0; here they stay two and three
  // keys. Escape sequences are still recognised, so ESC [ D in the middle is the left arrow.
  decoder.feed("\xc3\xa9\xdb\x1b[D\xe2\x96\x91", keys);
  EXPECT_EQ(keys, (std::vector<int>{0xC3, 0xA9, 0xDB, extendedKey(kScanLeft), 0xE2, 0x96, 0x91}));
  // No byte above 0x7F waits for a partner in this mode, so nothing is left over at the end.
  EXPECT_FALSE(decoder.holding());
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder(Charset::utf8);
  std::vector<int> keys;
  decoder.feed("\x1b", keys);
  // ESC alone could be the Escape key or the start of a sequence, so the decoder must say that it
  // is waiting; a caller needs this to know that a time-out is due.
  EXPECT_TRUE(decoder.holding());
  decoder.feed("[", keys);
  decoder.feed("D", keys);
  // One key in total: neither the ESC nor the bracket may have been reported on its own in the
  // earlier calls.
  EXPECT_EQ(keys, std::vector<int>{extendedKey(kScanLeft)});
  EXPECT_FALSE(decoder.holding());
}

}  // namespace
}  // namespace lorvex::ansi
