#include "bbshost/terminal/screen_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ansi/ansi_interpreter.h"
#include "bbshost/terminal/cell_look.h"
#include "tests/bbshost/ansi_sys_sequences.h"
#include "tests/bbshost/vterm_screen.h"
#include "tests/bbshost/wrap_at_once_screen.h"
#include "tests/bbshost/xterm_screen.h"

namespace lorvex::bbshost {
namespace {

using ansi::Cell;
using ansi::CellGrid;

// Changes a grid the ways the door and screen files do.
class GridScrambler {
 public:
  explicit GridScrambler(unsigned seed) : random_(seed) {}

  void change(CellGrid& grid) {
    switch (pick(0, 9)) {
      case 0: grid.moveTo(pick(1, 80), pick(1, 25)); break;
      case 1: grid.setAttribute(static_cast<std::uint8_t>(pick(0, 255))); break;
      case 2: grid.clearToEndOfLine(); break;
      case 3:
        if (pick(0, 20) == 0) grid.clear();
        break;
      case 4: grid.lineFeed(); break;
      case 5: ansi::paintAnsi(grid, "\x1b[" + std::to_string(pick(0, 47)) + "m"); break;
      case 6: {
        // The last cell alone, as a screen file with line wrap off writes it.
        const auto glyph = static_cast<std::uint8_t>(pick(0, 1) == 0 ? ' ' : pick(0, 255));
        grid.at(ansi::kColumns, ansi::kRows) = Cell{glyph, static_cast<std::uint8_t>(pick(0, 255))};
        break;
      }
      default: {
        const int length = pick(1, 30);
        for (int i = 0; i < length; ++i) grid.put(static_cast<std::uint8_t>(pick(0, 255)));
      }
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::mt19937 random_;
};

struct OracleCase {
  ansi::Charset charset;
  std::optional<int> knownColumns;  // what the encoder is told
  int columns;                      // how wide the terminal is
};

class ScreenEncoderOracle : public ::testing::TestWithParam<OracleCase> {};

// Whatever the grid goes through, the terminal ends up showing it, also one
// wider than the screen (a sysop's terminal) when its width is not known, and
// also behind a relay that turns every LF into CR LF. A cp437 terminal may
// be one that wraps at once, where the last cell must not scroll the screen.
TEST_P(ScreenEncoderOracle, TheTerminalShowsTheGrid) {
  const ansi::Charset charset = GetParam().charset;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    GridScrambler scrambler(seed);
    ScreenEncoder encoder(charset);
    encoder.setTerminalColumns(GetParam().knownColumns);
    testing::VtermScreen terminal(charset, GetParam().columns);
    testing::VtermScreen relayed(charset, GetParam().columns);
    testing::WrapAtOnceScreen wrapsAtOnce;
    CellGrid grid;
    for (int update = 0; update < 60; ++update) {
      for (int i = update % 7; i >= 0; --i) scrambler.change(grid);
      if (update == 30) encoder.forget();
      const std::string bytes = encoder.update(grid);
      terminal.feed(bytes);
      relayed.feed(testing::relayedLineFeeds(bytes));
      if (charset == ansi::Charset::cp437 && GetParam().columns == ansi::kColumns) {
        wrapsAtOnce.feed(bytes);
        ASSERT_EQ(testing::describeDifferences(wrapsAtOnce, grid), "")
            << "wraps at once, seed " << seed << " update " << update;
      }
      ASSERT_EQ(testing::describeDifferences(terminal, grid, charset), "") << "seed " << seed << " update " << update;
      ASSERT_EQ(terminal.cursor(), (Position{grid.cursorColumn(), grid.cursorRow()}));
      ASSERT_EQ(testing::describeDifferences(relayed, grid, charset), "") << "relayed, seed " << seed << " update " << update;
      ASSERT_EQ(relayed.cursor(), (Position{grid.cursorColumn(), grid.cursorRow()})) << "relayed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenEncoderOracle,
                         ::testing::Values(OracleCase{ansi::Charset::cp437, 80, 80}, OracleCase{ansi::Charset::utf8, 80, 80},
                                           OracleCase{ansi::Charset::cp437, std::nullopt, 80},
                                           OracleCase{ansi::Charset::utf8, std::nullopt, 132}),
                         [](const auto& testCase) {
                           const OracleCase& param = testCase.param;
                           return std::string(param.charset == ansi::Charset::cp437 ? "Cp437" : "Utf8") +
                                  (param.knownColumns ? "Known" : "Unknown") + std::to_string(param.columns);
                         });

// Beyond what the scrambler does: a cell changed and put back, a row written
// twice, the screen scrolled, a screen of some updates back put back whole.
void changeMore(CellGrid& grid, CellGrid& saved, int update) {
  switch (update % 6) {
    case 1: {
      const Cell was = grid.at(update % 80 + 1, update % 25 + 1);
      grid.at(update % 80 + 1, update % 25 + 1) = Cell{'#', 0x1F};
      grid.at(update % 80 + 1, update % 25 + 1) = was;
      break;
    }
    case 2:
      grid.moveTo(30, update % 25 + 1);
      grid.put('x');
      grid.moveTo(30, update % 25 + 1);
      grid.put('y');
      break;
    case 3:
      grid.moveTo(1, 25);
      grid.lineFeed();
      break;
    case 4:
      if (update % 12 == 4) saved = grid;
      break;
    case 5:
      if (update % 12 == 11) grid = saved;  // a screen from several updates back
      break;
    default: break;
  }
}

// An encoder that looks only at the cells the grid marks sends the very bytes
// of one that compares every row, whatever the grid went through.
TEST(ScreenEncoder, TheCellsWrittenAloneGiveTheBytesOfEveryRow) {
  for (const ansi::Charset charset : {ansi::Charset::cp437, ansi::Charset::utf8}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      GridScrambler scrambler(seed);
      ScreenEncoder everyRow(charset);
      ScreenEncoder cellsWritten(charset);
      everyRow.setTerminalColumns(80);
      cellsWritten.setTerminalColumns(80);
      CellGrid grid;
      CellGrid saved;
      for (int update = 0; update < 60; ++update) {
        for (int i = update % 5; i >= 0; --i) scrambler.change(grid);
        changeMore(grid, saved, update);
        if (update == 30) {
          everyRow.forget();
          cellsWritten.forget();
        }
        const std::string expected = everyRow.update(grid);
        ASSERT_EQ(cellsWritten.update(grid, grid.written()), expected) << "seed " << seed << " update " << update;
        grid.resetWritten();
      }
    }
  }
}

// A cp437 caller may have a terminal that knows no more than ANSI.SYS did.
TEST(ScreenEncoder, ACp437TerminalIsSentOnlyWhatAnsiSysKnows) {
  for (const std::optional<int> columns : {std::optional<int>(80), std::optional<int>()}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      GridScrambler scrambler(seed);
      ScreenEncoder encoder(ansi::Charset::cp437);
      encoder.setTerminalColumns(columns);
      CellGrid grid;
      for (int update = 0; update < 60; ++update) {
        for (int i = update % 7; i >= 0; --i) scrambler.change(grid);
        ASSERT_EQ(testing::sequencesBeyondAnsiSys(encoder.update(grid)), "") << "seed " << seed << " update " << update;
      }
    }
  }
}

struct LastCellCase {
  const char* name;
  std::string art;  // painted over the bottom row of a screen the terminal shows
};

class TheLastCell : public ::testing::TestWithParam<LastCellCase> {};

// The last cell of the screen painted on a terminal that wraps at once, as
// SyncTERM does, and on those that wait for the next glyph (libvterm,
// xterm.js): the screen stays where it is on all of them.
TEST_P(TheLastCell, ScrollsNoCp437Terminal) {
  for (const std::optional<int> columns : {std::optional<int>(80), std::optional<int>()}) {
    ScreenEncoder encoder(ansi::Charset::cp437);
    encoder.setTerminalColumns(columns);
    CellGrid grid;
    ansi::paintAnsi(grid, "\x1b[1;1H\x1b[1;33;44mThe top row\x1b[K\x1b[0m\x1b[12;30HThe middle");
    std::string bytes = encoder.update(grid);
    ansi::paintAnsi(grid, GetParam().art + "\x1b[0m\x1b[1;1H");
    bytes += encoder.update(grid);

    testing::WrapAtOnceScreen wrapsAtOnce;
    wrapsAtOnce.feed(bytes);
    EXPECT_EQ(testing::describeDifferences(wrapsAtOnce, grid), "") << "wraps at once";
    testing::VtermScreen vterm(ansi::Charset::cp437);
    vterm.feed(bytes);
    EXPECT_EQ(testing::describeDifferences(vterm, grid, ansi::Charset::cp437), "") << "libvterm";
    const testing::XtermScreen xterm(bytes);  // the art is ASCII: the same bytes in UTF-8
    ASSERT_EQ(xterm.error(), "");
    for (int row = 1; row <= ansi::kRows; ++row) {
      for (int column = 1; column <= ansi::kColumns; ++column) {
        ASSERT_TRUE(looksAlike(xterm.cell(column, row), grid.at(column, row)))
            << "xterm.js at " << column << "," << row;
      }
    }
    EXPECT_EQ(testing::sequencesBeyondAnsiSys(bytes), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Art, TheLastCell,
    ::testing::Values(LastCellCase{"BarErasedToTheEnd", "\x1b[25;1H\x1b[30;46m" + std::string(78, '=') + "\x1b[K"},
                      LastCellCase{"LastCellAloneColoured", "\x1b[25;80H\x1b[44m\x1b[K"},
                      LastCellCase{"GlyphWithLineWrapOff",
                                   "\x1b[?7l\x1b[25;1H\x1b[1;37;41m" + std::string(80, '#') + "\x1b[?7h"},
                      LastCellCase{"GlyphAloneWithLineWrapOff", "\x1b[=7l\x1b[25;80H\x1b[1;33;44mZ\x1b[=7h"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ScreenEncoder, AKeystrokeIsItsGlyphAlone) {
  ScreenEncoder encoder(ansi::Charset::cp437);
  CellGrid grid;
  grid.moveTo(10, 5);
  encoder.update(grid);
  grid.put('a');
  EXPECT_EQ(encoder.update(grid), "a");
}

TEST(ScreenEncoder, NothingChangedSendsNothing) {
  ScreenEncoder encoder(ansi::Charset::utf8);
  CellGrid grid;
  grid.put('x');
  encoder.update(grid);
  EXPECT_EQ(encoder.update(grid), "");
}

TEST(ScreenEncoder, AFreshTerminalIsClearedFirst) {
  ScreenEncoder encoder(ansi::Charset::cp437);
  EXPECT_EQ(encoder.update(CellGrid{}), "\x1b[0m\x1b[2J\x1b[H");
}

TEST(ScreenEncoder, Utf8GlyphsAreUnicode) {
  ScreenEncoder encoder(ansi::Charset::utf8);
  CellGrid grid;
  encoder.update(grid);
  grid.put(0xC9);  // ╔
  EXPECT_EQ(encoder.update(grid), "\u2554");
}

// Control glyphs reach a cp437 terminal as look-alikes, never as controls.
TEST(ScreenEncoder, NoControlByteReachesACp437Terminal) {
  ScreenEncoder encoder(ansi::Charset::cp437);
  CellGrid grid;
  for (int glyph = 0; glyph < 256; ++glyph) grid.put(static_cast<std::uint8_t>(glyph));
  const std::string bytes = encoder.update(grid);
  std::string withoutSequences;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      i = bytes.find_first_of("HmJKABCD", i);
      continue;
    }
    withoutSequences.push_back(bytes[i]);
  }
  for (const char byte : withoutSequences) {
    const auto value = static_cast<unsigned char>(byte);
    EXPECT_TRUE((value >= 0x20 && value != 0x7F) || value == '\r' || value == '\n' || value == '\b') << int{value};
  }
}

}  // namespace
}  // namespace lorvex::bbshost
