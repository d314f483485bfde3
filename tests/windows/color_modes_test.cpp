// The four colour modes and the alternate character set, as the cells and
// the host's records of what was sent show them.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "door/windows/alt_charset.h"
#include "door/windows/window_engine.h"
#include "tests/windows/window_fixture.h"

namespace lorvex::testing {
namespace {

// The high digit is the background. Having it other than zero lets the tests see that a mode
// changes the foreground and keeps the window's background.
constexpr std::uint8_t kBlueLower = 0x17;
// These are the values ChatterDef's companion setting ColorMode takes; the tests use 4 as a mode
// that does not exist.
constexpr std::uint8_t kNormal = 0, kFreakOut = 1, kFade = 2, kMaftFade = 3;

std::vector<std::uint8_t> rowAttributes(const VirtualHost& host, int row, int count) {
  std::vector<std::uint8_t> attributes;
  for (int column = kSysopRect.Left; column < kSysopRect.Left + count; ++column)
    attributes.push_back(host.sysopScreen().at(column, row).attribute);
  return attributes;
}

TEST_F(WindowTest, NormalColoursEachCharacterByItsClass) {
  // The string probes the edges of the classes: z and ~ are the last lower-case letter and the
  // last punctuation mark, while 0x7F, the code right after ~, takes RestColor together with the
  // high byte 0xC4.
  const std::string typed = "Ab1!z~0\xC4\x7F";
  inDoor([&](Door& door) { typeKeys(door, typed); });
  EXPECT_EQ(sysopRow(2), typed + " ");
  EXPECT_EQ(rowAttributes(host_, 2, 9),
            (std::vector<std::uint8_t>{kUpper, kLower, kDigits, kPunct, kLower, kPunct, kDigits, kRest, kRest}));
}

TEST_F(WindowTest, NormalSendsOneAttributeForTwoLowerCaseLetters) {
  std::size_t before = 0;
  inDoor([&](Door& door) {
    typeKeys(door, "A");
    // The host's record covers the whole run, so its size after "A" marks where the part under
    // test starts. The "b" must switch from kUpper to kLower, and the "c" must find that colour
    // already set and send nothing.
    before = host_.colorsSet().size();
    typeKeys(door, "bc");
  });
  const std::vector<std::uint8_t> sent(host_.colorsSet().begin() + static_cast<std::ptrdiff_t>(before),
                                       host_.colorsSet().end());
  EXPECT_EQ(sent, std::vector<std::uint8_t>{kLower});
}

TEST_F(WindowTest, FreakOutUsesTheBrightColoursOnTheWindowsBackground) {
  inDoor([&](Door& door) {
    door.chatter.LowerColor = kBlueLower;
    door.chat.ColorMode = kFreakOut;
    // The colours are compared as a set, because their order is not fixed by the test. Equality
    // needs each of the seven to turn up at least once, hence sixty letters; six rows also stay
    // short of the window's bottom, so nothing scrolls.
    for (int row = 0; row < 6; ++row) typeKeys(door, "abcdefghij\r");
  });
  std::set<std::uint8_t> seen;
  for (int row = 2; row < 8; ++row)
    for (const std::uint8_t attribute : rowAttributes(host_, row, 10)) seen.insert(attribute);
  EXPECT_EQ(seen, (std::set<std::uint8_t>{0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F}));
}

// The attributes describe the cells left at the end, so there can be fewer of them than keys:
// "abc\bx" ends as three cells.
struct FadeCase {
  const char* name;
  std::uint8_t palette;
  std::string keys;
  std::vector<std::uint8_t> attributes;  // of the cells from Left on
};

// Palette 0 is 8, 7, 15, 14, which on background 1 gives 0x18, 0x17, 0x1F, 0x1E; a fifth letter
// stays on the last step. After "abc\b" the word has two letters, so x takes the third step, 0x1F.
// Palette 9 is looked up as 9 mod 8 = 1, whose entries are 1, 2, 3, 4.
const FadeCase kFadeCases[] = {
    {"AWordFadesThroughTheFourSteps", 0, "abcde", {0x18, 0x17, 0x1F, 0x1E, 0x1E}},
    {"ASpaceRestartsTheFade", 0, "abc de", {0x18, 0x17, 0x1F, kRest, 0x18, 0x17}},
    {"BackspaceTakesTheStepOfTheWordLength", 0, "abc\bx", {0x18, 0x17, 0x1F}},
    {"BackspaceOverTheWordRestartsIt", 0, "ab\b\bx", {0x18}},
    {"PaletteOne", 1, "abcde", {0x11, 0x12, 0x13, 0x14, 0x14}},
    {"APaletteAboveSevenIsLookedUpModEight", 9, "abcde", {0x11, 0x12, 0x13, 0x14, 0x14}},
};

class Fade : public WindowTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fade, ColoursByThePositionInTheWord) {
  const FadeCase& c = GetParam();
  inDoor([&](Door& door) {
    door.chatter.LowerColor = kBlueLower;
    door.chat.ColorMode = kFade;
    door.chat.FadePalette = c.palette;
    typeKeys(door, c.keys);
    EXPECT_EQ(door.chat.FadePalette, c.palette) << "the lookup leaves the setting alone";
  });
  EXPECT_EQ(rowAttributes(host_, 2, static_cast<int>(c.attributes.size())), c.attributes);
}

INSTANTIATE_TEST_SUITE_P(Window, Fade, ::testing::ValuesIn(kFadeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WindowTest, ACarriedWordFadesAgainFromItsStart) {
  inDoor([&](Door& door) {
    door.chatter.LowerColor = kBlueLower;
    door.chat.ColorMode = kFade;
    // "abcdefg hi" fills the ten columns, so j moves "hi" to row 3. The two carried letters are
    // coloured again from the first step, and j and k go on with the third and fourth.
    typeKeys(door, "abcdefg hijk");
  });
  EXPECT_EQ(sysopRow(3), "hijk      ");
  EXPECT_EQ(rowAttributes(host_, 3, 4), (std::vector<std::uint8_t>{0x18, 0x17, 0x1F, 0x1E}));
}

class TypedSpace : public WindowTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(TypedSpace, IsRestColorInEveryMode) {
  inDoor([&](Door& door) {
    door.chat.ColorMode = GetParam();
    typeKeys(door, "a b");
  });
  // Mode 4 is among the parameters too: a space takes RestColor even where the mode gives other
  // characters no colour.
  EXPECT_EQ(host_.sysopScreen().at(kSysopRect.Left + 1, 2), (ansi::Cell{' ', kRest}));
}

INSTANTIATE_TEST_SUITE_P(Window, TypedSpace, ::testing::Values(kNormal, kFreakOut, kFade, kMaftFade, 4));

TEST_F(WindowTest, AnUnknownColourModeChangesNoColour) {
  inDoor([&](Door& door) {
    door.chat.ColorMode = 4;
    typeKeys(door, "Ab1!");
  });
  // The record is empty for the whole run, so neither resetting the windows nor typing may send a
  // colour here.
  EXPECT_TRUE(host_.colorsSet().empty());
  EXPECT_EQ(sysopRow(2), "Ab1!      ");
}

// Only the host's records show the frames: each is drawn and stepped back over.
TEST_F(WindowTest, MaftFadeFlashesThroughThreeFramesWithDelays) {
  std::size_t colorsBefore = 0, charsBefore = 0;
  inDoor([&](Door& door) {
    door.chatter.LowerColor = kBlueLower;
    door.chat.ColorMode = kMaftFade;
    colorsBefore = host_.colorsSet().size();
    charsBefore = host_.charsPut().size();
    typeKeys(door, "a");
  });
  const std::vector<std::uint8_t> colors(host_.colorsSet().begin() + static_cast<std::ptrdiff_t>(colorsBefore),
                                         host_.colorsSet().end());
  // For the first letter of a word the frames run through the palette backwards, 14, 15, 7, and
  // the letter then stays in the first step's colour, 8, all on background 1. There is a pause
  // after each of the three frames but none after the last colour.
  EXPECT_EQ(colors, (std::vector<std::uint8_t>{0x1E, 0x1F, 0x17, 0x18}));
  EXPECT_EQ(host_.charsPut().substr(charsBefore), "aaaa");
  EXPECT_EQ(host_.delays(), (std::vector<std::uint32_t>{30, 30, 30}));
  EXPECT_EQ(host_.sysopScreen().at(kSysopRect.Left, 2), (ansi::Cell{'a', 0x18}));
  EXPECT_EQ(host_.sysopScreen().cursorColumn(), kSysopRect.Left + 1);
}

TEST_F(WindowTest, MaftFadeSkipsTheFramesWhileRetyping) {
  inDoor([&](Door& door) {
    door.chatter.LowerColor = kBlueLower;
    door.chat.ColorMode = kMaftFade;
    typeKeys(door, "abcdefg hij");  // "hi" is carried to the next row without frames
    const std::size_t typedLetters = 10;
    // Ten letters with three pauses each make 30. The space adds none, and neither do "h" and "i"
    // when j carries them to row 3.
    EXPECT_EQ(host_.delays().size(), 3 * typedLetters);
    // The first x joins "hij" on row 3 and the ninth stands on row 11, the window's last, so its
    // Enter scrolls. Only the nine typed letters may add pauses: 3 * 19 = 57 in all.
    for (int i = 0; i < 9; ++i) typeKeys(door, "x\r");  // the scroll draws again, without frames
    EXPECT_EQ(host_.delays().size(), 3 * (typedLetters + 9));
  });
  EXPECT_EQ(host_.sysopScreen().at(kSysopRect.Left, 2), (ansi::Cell{'x', 0x18}));
}

TEST_F(WindowTest, ANegativeMaftDelayPausesNotAtAll) {
  inDoor([&](Door& door) {
    door.config.MaftDelay = -5;
    door.chat.ColorMode = kMaftFade;
    typeKeys(door, "a");
  });
  // The three pauses are still asked for, but with length 0: a negative setting must not reach the
  // unsigned delay, where it would turn into a huge one.
  EXPECT_EQ(host_.delays(), (std::vector<std::uint32_t>{0, 0, 0}));
}

// Upper case is mapped in reverse, A to Z and B to Y, and lower case to the bytes from 0xE0 on, so
// b becomes 0xE1. The state is set to 0 first because ToggleAltCharSet flips it and the set has to
// end up on.
void useAlternateSet(Door& door) {
  std::copy_n("ZYXWVUTSRQPONMLKJIHGFEDCBA", 26, door.config.AltUpperCase);
  for (int k = 0; k < 26; ++k) door.config.AltLowerCase[k] = static_cast<char>(0xE0 + k);
  door.config.AltCharSetState = 0;
  ToggleAltCharSet(door);
}

TEST_F(WindowTest, TheAlternateSetChangesOnlyTheGlyphSent) {
  inDoor([&](Door& door) {
    useAlternateSet(door);
    typeKeys(door, "Ab\r");
  });
  EXPECT_EQ(host_.sysopScreen().at(2, 2), (ansi::Cell{'Z', kUpper})) << "coloured as the typed A";
  EXPECT_EQ(host_.sysopScreen().at(3, 2), (ansi::Cell{0xE1, kLower}));
  EXPECT_EQ(host_.callerScreen().at(2, 2), (ansi::Cell{'Z', kUpper}));
  EXPECT_EQ(logText(), "Sysop : Ab\r\n") << "kept and logged as typed";
}

TEST_F(WindowTest, MaftFadeFramesShowTheTypedLetterAndTheEndTheReplacement) {
  std::size_t before = 0;
  inDoor([&](Door& door) {
    useAlternateSet(door);
    door.chat.ColorMode = kMaftFade;
    before = host_.charsPut().size();
    typeKeys(door, "A");
  });
  // The replacement is sent only with the fourth, lasting put, which covers the frames in the same
  // cell.
  EXPECT_EQ(host_.charsPut().substr(before), "AAAZ");
  EXPECT_EQ(host_.sysopScreen().at(2, 2).glyph, 'Z');
}

TEST_F(WindowTest, ACarriedWordIsSentMappedAndKeptAsTyped) {
  inDoor([&](Door& door) {
    useAlternateSet(door);
    // "abcdefg AB" fills the row and C carries "AB" down. The word has to be held as typed: taken
    // from the mapped glyphs, "ZY" would be mapped a second time, back to "AB", and the log would
    // hold the wrong letters.
    typeKeys(door, "abcdefg ABC\r");
  });
  EXPECT_EQ(host_.sysopText(2, 3, 3), "ZYX");
  EXPECT_EQ(logText(), "Sysop : abcdefg \r\nSysop : ABC\r\n");
}

}  // namespace
}  // namespace lorvex::testing
