/*
 * Checks the SGR sequences that appendRendition emits to take a terminal from one attribute to
 * another. A table pins the exact bytes for chosen pairs; the other tests send pairs of attributes
 * to libvterm, a small model of the Linux console and xterm.js, and compare the attribute that
 * results. Those tests hand the value returned by the first call to the second as what the
 * terminal now shows, so a wrong return value fails them too.
 */
#include "bbshost/terminal/rendition.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bbshost/terminal/cursor_move.h"
#include "tests/bbshost/vterm_screen.h"
#include "tests/bbshost/xterm_screen.h"

namespace lorvex::bbshost {
namespace {

// Attributes are PC text bytes: bit 7 is blink, bits 4 to 6 the background, bit 3 bright and bits
// 0 to 2 the foreground. 0x1E is bright yellow on blue.
struct RenditionCase {
  const char* name;
  // Empty when what the terminal shows is unknown; the expected bytes then begin with a reset.
  std::optional<std::uint8_t> shown;
  std::uint8_t wanted;
  // True when the cell to draw is a space, where the foreground cannot be seen and need not be
  // sent.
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

// In ABlankKeepsTheForeground, 0x0E to 0x47 sends only 41: background 4 is red, and the grey
// foreground is left out. Turning bright off is 22 on utf8 but a full reset on cp437, after which
// any other colours have to be named again.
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
        RenditionCase{"BrightOffIsTwentyTwoOnUtf8", 0x1B, 0x13, false, ansi::Charset::utf8, "\x1b[22;36m"},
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
    // Steps of 7 give 37 starting attributes instead of 256, yet every value of the low four bits
    // and of the high four bits still occurs among them.
    for (int from = 0; from < 256; from += 7) {
      for (int to = 0; to < 256; ++to) {
        // A new screen for each pair, so no state is left over from the one before.
        testing::VtermScreen screen(charset, ansi::kColumns, terminal.bold);
        std::string out;
        const auto shown = appendRendition(out, std::nullopt, static_cast<std::uint8_t>(from), false, charset);
        appendRendition(out, shown, static_cast<std::uint8_t>(to), false, charset);
        // An attribute becomes visible only in a cell drawn with it, hence the X.
        screen.feed(out + "X");
        ASSERT_EQ(screen.cell(1, 1).attribute, to) << "from " << from << " bytes " << out.substr(1);
      }
    }
  }
}

// The attribute the Linux console shows after the SGR sequences in bytes, as
// its driver reads them: 90-97 turn bold on and set 30-37, 100-107 set
// 40-47, 22 turns bold off, and bold is the bright foreground.
std::uint8_t linuxConsoleAttribute(const std::string& bytes) {
  // ANSI numbers red 1 and blue 4, the PC the other way round, so bits 0 and 2 trade places: 6
  // (cyan) becomes 3, and 2 (green) stays 2.
  const auto pcColour = [](int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); };
  int foreground = 7, background = 0;
  bool bold = false, blink = false;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find('m', at);
    std::size_t next = at + 2;
    // Takes the numbers between semicolons one at a time; after the last, next lies past the m and
    // the loop ends. Each number must be present, as stoi throws on an empty one. For 1;33;44 the
    // result is bold, foreground 6 and background 1: 0x1E.
    while (next <= end) {
      int code = std::stoi(bytes.substr(next, end - next));
      next = bytes.find_first_of(";m", next) + 1;
      // Has to come before the range checks below, which then handle the lowered code: 97 sets
      // bold and becomes 37, 104 becomes 44.
      if (code >= 90 && code <= 107) {
        if (code < 100) bold = true;
        code -= 60;
      }
      if (code == 0) foreground = 7, background = 0, bold = false, blink = false;
      if (code == 1) bold = true;
      if (code == 22) bold = false;
      if (code == 5) blink = true;
      if (code == 25) blink = false;
      if (code >= 30 && code <= 37) foreground = pcColour(code - 30);
      if (code >= 40 && code <= 47) background = pcColour(code - 40);
    }
  }
  return static_cast<std::uint8_t>((blink ? 0x80 : 0) | background << 4 | (bold ? 0x08 : 0) | foreground);
}

// Every pair on the Linux console, whose bright colours the utf8 side sends
// as 90-97: a dark colour after a bright one is dark again.
TEST(Rendition, EveryAttributeArrivesFromEveryOtherOnTheLinuxConsole) {
  for (int from = 0; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      std::string out;
      const auto shown =
          appendRendition(out, std::nullopt, static_cast<std::uint8_t>(from), false, ansi::Charset::utf8);
      appendRendition(out, shown, static_cast<std::uint8_t>(to), false, ansi::Charset::utf8);
      ASSERT_EQ(linuxConsoleAttribute(out), to) << "from " << from << " bytes " << out.substr(1);
    }
  }
}

// The same pairs through xterm.js itself, the terminal of those web clients:
// each pair in two cells of its own, on one tall screen.
TEST(Rendition, EveryAttributeArrivesFromEveryOtherOnXtermJs) {
  constexpr int kPairsARow = ansi::kColumns / 2;
  // Counts columns and rows from 1. With 80 columns a row holds 40 pairs, so pair 41 starts at
  // column 3 of row 2.
  const auto firstCell = [](std::size_t pair) {
    return Position{static_cast<int>(pair % kPairsARow) * 2 + 1, static_cast<int>(pair / kPairsARow) + 1};
  };
  std::vector<std::pair<int, int>> pairs;
  for (int from = 0; from < 256; from += 7) {
    for (int to = 0; to < 256; ++to) pairs.emplace_back(from, to);
  }
  // Rounds up, so a partly filled last row is counted: 9472 pairs at 40 a row need 237 rows.
  const int rows = static_cast<int>((pairs.size() + kPairsARow - 1) / kPairsARow);
  for (const ansi::Charset charset : {ansi::Charset::cp437, ansi::Charset::utf8}) {
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      // An absolute move for each pair, so it does not matter where the cursor stands after a
      // glyph in the last column.
      appendMove(out, std::nullopt, firstCell(i));
      // Starting from unknown makes each pair independent of the colours the previous one left.
      const auto shown = appendRendition(out, std::nullopt, static_cast<std::uint8_t>(pairs[i].first), false, charset);
      out += "x";
      appendRendition(out, shown, static_cast<std::uint8_t>(pairs[i].second), false, charset);
      out += "X";
    }
    const testing::XtermScreen screen(out, rows);
    // Checked first, so a failure to run xterm.js is reported as itself and not as a wrong colour.
    ASSERT_EQ(screen.error(), "");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const Position cell = firstCell(i);
      // The second cell of the pair holds the X, drawn after the change; the x before it is not
      // compared.
      ASSERT_EQ(screen.cell(cell.column + 1, cell.row).attribute, pairs[i].second)
          << "from " << pairs[i].first << " on " << (charset == ansi::Charset::cp437 ? "cp437" : "utf8");
    }
  }
}

}  // namespace
}  // namespace lorvex::bbshost
