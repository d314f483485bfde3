#include "bbshost/terminal/rendition.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost {
namespace {

struct RenditionCase {
  const char* name;
  std::optional<std::uint8_t> shown;
  std::uint8_t wanted;
  bool blank;
  ansi::Charset charset;
  const char* bytes;
};

class RenditionTable : public ::testing::TestWithParam<RenditionCase> {};

TEST_P(RenditionTable, SendsTheShortestSequence) {
  const RenditionCase& c = GetParam();
  std::string out;
  appendRendition(out, c.shown, c.wanted, c.blank, c.charset);
  EXPECT_EQ(out, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenditionTable,
    ::testing::Values(
        RenditionCase{"UnknownGreyIsAReset", std::nullopt, 0x07, false, ansi::Charset::cp437, "\x1b[0m"},
        RenditionCase{"SameAttributeSendsNothing", 0x1E, 0x1E, false, ansi::Charset::cp437, ""},
        RenditionCase{"BrightIsBoldOnCp437", 0x02, 0x0A, false, ansi::Charset::cp437, "\x1b[1m"},
        RenditionCase{"BrightWhiteNamesItsColourOnCp437", 0x07, 0x0F, false, ansi::Charset::cp437, "\x1b[1;37m"},
        RenditionCase{"BrightWhiteFromUnknownOnCp437", std::nullopt, 0x0F, false, ansi::Charset::cp437,
                      "\x1b[0;1;37m"},
        RenditionCase{"BrightWhiteOnBlueFromUnknownOnCp437", std::nullopt, 0x1F, false, ansi::Charset::cp437,
                      "\x1b[0;1;37;44m"},
        RenditionCase{"BlinkingBrightWhiteNamesItsColourOnCp437", 0x87, 0x8F, false, ansi::Charset::cp437,
                      "\x1b[1;37m"},
        RenditionCase{"BrightWhiteStaysNamedWhenTheBackgroundChanges", 0x0F, 0x1F, false, ansi::Charset::cp437,
                      "\x1b[44m"},
        RenditionCase{"BrightWhiteFromBrightCyanOnCp437", 0x0B, 0x0F, false, ansi::Charset::cp437, "\x1b[37m"},
        RenditionCase{"BrightIsNinetiesOnUtf8", 0x07, 0x0F, false, ansi::Charset::utf8, "\x1b[97m"},
        RenditionCase{"BoldOffTakesAResetOnCp437", 0x0F, 0x07, false, ansi::Charset::cp437, "\x1b[0m"},
        RenditionCase{"YellowOnBlueFromGrey", 0x07, 0x1E, false, ansi::Charset::cp437, "\x1b[1;33;44m"},
        RenditionCase{"OnlyTheForegroundChanges", 0x1E, 0x1A, false, ansi::Charset::cp437, "\x1b[32m"},
        RenditionCase{"BlinkIsFive", 0x07, 0x87, false, ansi::Charset::cp437, "\x1b[5m"},
        RenditionCase{"BlinkOffOnUtf8", 0x8F, 0x0F, false, ansi::Charset::utf8, "\x1b[25m"},
        RenditionCase{"PcRedIsAnsiRed", 0x07, 0x04, false, ansi::Charset::utf8, "\x1b[31m"},
        RenditionCase{"ABlankKeepsTheForeground", 0x0E, 0x47, true, ansi::Charset::cp437, "\x1b[41m"},
        RenditionCase{"ABlankOnTheSameBackgroundSendsNothing", 0x0E, 0x07, true, ansi::Charset::cp437, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Every pair of attributes, through libvterm: the colours arrive, also on a
// cp437 terminal that draws bold on the default foreground as bold grey (the
// web clients built on xterm.js that announce "ansi").
TEST(Rendition, EveryAttributeArrivesFromEveryOther) {
  struct Terminal {
    ansi::Charset charset;
    testing::DefaultBold bold;
  };
  for (const Terminal terminal : {Terminal{ansi::Charset::cp437, testing::DefaultBold::bright},
                                  Terminal{ansi::Charset::cp437, testing::DefaultBold::grey},
                                  Terminal{ansi::Charset::utf8, testing::DefaultBold::bright}}) {
    const ansi::Charset charset = terminal.charset;
    for (int from = 0; from < 256; from += 7) {
      for (int to = 0; to < 256; ++to) {
        testing::VtermScreen screen(charset, ansi::kColumns, terminal.bold);
        std::string out;
        const auto shown = appendRendition(out, std::nullopt, static_cast<std::uint8_t>(from), false, charset);
        appendRendition(out, shown, static_cast<std::uint8_t>(to), false, charset);
        screen.feed(out + "X");
        ASSERT_EQ(screen.cell(1, 1).attribute, to) << "from " << from << " bytes " << out.substr(1);
      }
    }
  }
}

}  // namespace
}  // namespace lorvex::bbshost
