/*
 * Prints text with @X colour codes through a virtual host and compares the characters and
 * attributes that reach the screens. The table covers single codes, doubled at-signs and codes cut
 * short; a further test follows colour changes within one line. The line-end test needs no host
 * and works on plain strings.
 */
#include <gtest/gtest.h>

#include "bbshost/virtual/virtual_host.h"
#include "door/state/color_code_printer.h"
#include "door/state/line_end.h"

namespace lorvex {
namespace {

struct ColorCodeCase {
  std::string text;
  std::string shown;
  std::uint8_t attributeOfFirst;
};

class ColorCodeTest : public ::testing::TestWithParam<ColorCodeCase> {};

TEST_P(ColorCodeTest, PrintsTheTextInItsColours) {
  const ColorCodeCase& testCase = GetParam();
  VirtualHost host;
  host.run([&](Host& bound, const std::vector<std::string>&) {
    // Text without a valid code must keep this colour, which is why those rows expect 0x07.
    bound.HostSetColor(0x07);
    PrintColorCoded(bound, testCase.text);
    return 0;
  });
  // One column more than the text is read, so that leftovers of a code, such as the 1 of "ab@X1",
  // would show.
  EXPECT_EQ(host.sysopText(1, 1, static_cast<int>(testCase.shown.size()) + 1), testCase.shown + " ");
  EXPECT_EQ(host.sysopScreen().at(1, 1).attribute, testCase.attributeOfFirst);
  EXPECT_EQ(host.callerScreen(), host.sysopScreen());
}

// A lower-case e counts as 46, 32 more than E: as low digit 16 + 46 = 62 = 0x3E, as high digit 46
// * 16 + 1 = 737, whose low byte is 0xE1.
INSTANTIATE_TEST_SUITE_P(
    Codes, ColorCodeTest,
    ::testing::Values(ColorCodeCase{"a@@b", "a@b", 0x07},          // two at-signs print one
                      ColorCodeCase{"@xyz", "xyz", 0x07},          // a lower-case x is no code
                      ColorCodeCase{"@X1eA", "A", 0x3E},           // lower case low digit
                      ColorCodeCase{"@Xe1A", "A", 0xE1},           // lower case high digit
                      ColorCodeCase{"@X70Hi", "Hi", 0x70},
                      ColorCodeCase{"@X0FL@X07oading", "Loading", 0x0F},
                      ColorCodeCase{"ab@X1", "ab", 0x07},          // a code cut short prints nothing
                      ColorCodeCase{"ab@", "ab", 0x07}));

TEST(ColorCodeTest, ColourCodeSetsTheFollowingText) {
  VirtualHost host;
  host.run([](Host& bound, const std::vector<std::string>&) {
    PrintColorCodedLine(bound, "@X0FL@X07or@X0Fv@X07ex");
    return 0;
  });
  const auto& screen = host.sysopScreen();
  EXPECT_EQ(host.sysopText(1, 1, 6), "Lorvex");
  // A colour holds until the next code, so the o and the r share one 0x07.
  const std::uint8_t expected[] = {0x0F, 0x07, 0x07, 0x0F, 0x07, 0x07};
  for (int column = 1; column <= 6; ++column)
    EXPECT_EQ(screen.at(column, 1).attribute, expected[column - 1]) << "column " << column;
  // The line variant also moves the cursor on to the next row.
  EXPECT_EQ(screen.cursorRow(), 2);
}

TEST(CutAtLineEndTest, EndsTheTextAtItsFirstLineEnd) {
  // Either CR or LF ends the text, whichever comes first; a leading one leaves it empty.
  const std::pair<std::string, std::string> cases[] = {
      {"abc\r\n", "abc"}, {"abc", "abc"}, {"ab\ncd\r", "ab"}, {"\r\nabc", ""}, {"", ""}};
  for (const auto& [text, expected] : cases) {
    std::string cut = text;
    CutAtLineEnd(cut);
    EXPECT_EQ(cut, expected) << text;
  }
}

}  // namespace
}  // namespace lorvex
