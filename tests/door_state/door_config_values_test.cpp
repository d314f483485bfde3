// How each kind of INI value lands in LORVEX.BCF: switches, numbers in their
// width and cut, texts cut inside their field, the alternate letters.
#include <gtest/gtest.h>

#include "tests/door_state/door_config_fixture.h"

namespace lorvex::test {
namespace {

struct ValueCase {
  const char* name;
  std::string line;  // put before the required keys, so that it wins over them
  std::size_t offset;
  // May reach past the field into the next one, to show that a long value did not spill over.
  std::string bytes;  // expected at offset in LORVEX.BCF
};

void PrintTo(const ValueCase& tested, std::ostream* out) { *out << tested.name; }

std::string repeated(char ch, std::size_t count) { return std::string(count, ch); }
// Low byte first, as in the image: 4464 is 0x1170 and gives the bytes 70 11.
std::string word(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
std::string byte(std::uint8_t value) { return std::string(1, static_cast<char>(value)); }

class DoorConfigValue : public testing::TestWithParam<ValueCase> {};

// Each case checks the stored image rather than the settings in memory, so it covers the parsing,
// the field width and the offset together.
TEST_P(DoorConfigValue, IsStoredAsTheFieldKeepsIt) {
  VirtualHost host;
  writeIni(host, GetParam().line + "\n" + requiredKeys());

  ASSERT_TRUE(loadConfig(host).loaded);

  const std::string image = host.readHomeFile("LORVEX.BCF");
  // Stops the test on a short or missing image, for which substr could throw.
  ASSERT_EQ(image.size(), 477u);
  EXPECT_EQ(image.substr(GetParam().offset, GetParam().bytes.size()), GetParam().bytes);
}

// Presence is what counts: "No" and 0 still switch FreezeTime on, and key names match in either
// case. AltCharSet is reversed, with 0 stored when the key is there and 1 when it is not.
INSTANTIATE_TEST_SUITE_P(
    Switches, DoorConfigValue,
    testing::Values(ValueCase{"FreezeTimeNo", "FreezeTime = No", 134, byte(1)},
                    ValueCase{"FreezeTimeAlone", "FreezeTime", 134, byte(1)},
                    ValueCase{"FreezeTimeZero", "FREEZETIME 0", 134, byte(1)},
                    ValueCase{"FreezeTimeCommentedOut", "; FreezeTime", 134, byte(0)},
                    ValueCase{"AltCharSetNo", "AltCharSet = No", 194, byte(0)},
                    ValueCase{"AltCharSetAbsent", "", 194, byte(1)}),
    caseName<ValueCase>);

// A value is cut twice, first to a number of characters and then to the field's bits.
// AddAbbrevLevel 123456 loses its sixth character and becomes 12345, while ElizaTypeRate 70000
// passes with five and keeps 70000 - 65536 = 4464. Leading zeros use up characters too:
// 00000000255 is cut to ten and reads as 25. KeepLines 9999999999 is 0x2540BE3FF and must wrap to
// 0xE3FF; holding it at a 32-bit limit would give other low bits.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DoorConfigValue,
    testing::Values(ValueCase{"DefaultStatLineNine", "DefaultStatLine = 9", 340, byte(9)},
                    ValueCase{"ByteKeepsLowBits", "ColorMode = 300", 135, byte(44)},
                    ValueCase{"NegativeByte", "ColorMode = -1", 135, byte(255)},
                    ValueCase{"DigitsThenLetters", "DefaultChatter = 12abc", 136, byte(12)},
                    ValueCase{"NoDigitsIsZero", "DefaultChatter = abc", 136, byte(0)},
                    ValueCase{"EmptyValueIsZeroNotTheDefault", "DefaultChatter =", 136, byte(0)},
                    ValueCase{"PlusSign", "FadeRange = +7", 137, byte(7)},
                    ValueCase{"NoExponent", "NumChatters = 1e3", 133, byte(1)},
                    ValueCase{"LargestWord", "AddAbbrevLevel = 65535", 138, word(65535)},
                    ValueCase{"CutAtFiveCharacters", "AddAbbrevLevel = 123456", 138, word(12345)},
                    ValueCase{"WordKeepsLowBits", "ElizaTypeRate = 70000", 197, word(4464)},
                    ValueCase{"NegativeWord", "ElizaErrorRate = -5", 199, word(0xFFFB)},
                    ValueCase{"MaftDelayCutAtSeven", "MaftDelay = 12345678", 330, word(0xD687)},
                    ValueCase{"TenDigitsKeepLowBits", "KeepLines = 9999999999", 474, word(0xE3FF)},
                    ValueCase{"StatusColourTenCharacters", "StatNormalColor = 0000000031", 337, byte(31)},
                    ValueCase{"StatusColourCutAtTen", "StatNormalColor = 00000000031", 337, byte(3)},
                    ValueCase{"ElizaFileCutAtFive", "CTRL-E_Eliza = 0000009", 334, byte(0)},
                    ValueCase{"FadeColorCutAtTen", "FadeColor[3][2] = 00000000255", 416 + 4 * 3 + 2, byte(25)}),
    caseName<ValueCase>);

// The long values also check the byte or word after the field. LorvexPath takes offsets 5 to 132,
// so 127 letters and a zero are followed by NumChatters 2 at 133; EnterPEX ends at 329, before the
// default MaftDelay of 30. The letter tables have no terminator: after 26 characters comes the
// AltCharSet byte, still 1. In ShortAltTable, XYZ replaces A, B and C, and D onwards stay.
INSTANTIATE_TEST_SUITE_P(
    Texts, DoorConfigValue,
    testing::Values(
        ValueCase{"LorvexPath", "LorvexPath = /bbs/lorvex/", 5, "/bbs/lorvex/" + repeated('\0', 116)},
        ValueCase{"LorvexPathKeepsItsTerminator", "LorvexPath = " + repeated('p', 200), 5,
                  repeated('p', 127) + '\0' + byte(2)},
        ValueCase{"EnterPEXKeepsItsTerminator", "EnterPEX = " + repeated('e', 200), 202,
                  repeated('e', 127) + '\0' + word(30)},
        ValueCase{"CustomStatLineCutAt74", "CustomStatLine = " + repeated('c', 100), 341, repeated('c', 74) + '\0'},
        ValueCase{"SysopAliasCutAt25", "SysopAlias = " + repeated('s', 40), 448, repeated('s', 25) + '\0'},
        ValueCase{"EmptyTextValue", "SysopAlias", 448, repeated('\0', 26)},
        // Letters past a short table stand for themselves.
        ValueCase{"ShortAltTable", "AltUpperCase = XYZ", 142, "XYZDEFGHIJKLMNOPQRSTUVWXYZ"},
        ValueCase{"EmptyAltTable", "AltLowerCase", 168, "abcdefghijklmnopqrstuvwxyz"},
        ValueCase{"LongAltTable", "AltLowerCase = " + repeated('!', 26) + "tail", 168, repeated('!', 26) + byte(1)}),
    caseName<ValueCase>);

}  // namespace
}  // namespace lorvex::test
