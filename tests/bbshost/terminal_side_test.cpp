// A side's flush sends only the rows the door wrote since the last one: what
// a terminal shows after each flush, and the bytes, against an encoder that
// compares every row.
#include "bbshost/session/terminal_side.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost {
namespace {

using ansi::Cell;
using ansi::CellGrid;

// Text on a few rows, as a chat screen has it.
void paintChat(CellGrid& grid) {
  grid.setAttribute(0x1F);
  grid.moveTo(3, 2);
  for (const char c : std::string("Sysop window")) grid.put(static_cast<std::uint8_t>(c));
  grid.setAttribute(0x0E);
  grid.moveTo(3, 14);
  for (const char c : std::string("Caller window")) grid.put(static_cast<std::uint8_t>(c));
  // The cursor rests at column 5, row 15. The cases that expect no bytes must bring it back here,
  // since a moved cursor is sent too.
  grid.moveTo(5, 15);
}

// One change made between two flushes. When sendsNothing is false, the test makes no separate
// claim that bytes went out; it still holds them to the reference encoder.
struct BetweenFlushes {
  const char* name;
  std::function<void(TerminalSide&)> change;
  bool sendsNothing;
};

class RowsSinceTheLastFlush : public ::testing::TestWithParam<BetweenFlushes> {};

TEST_P(RowsSinceTheLastFlush, TheTerminalShowsTheScreenWithTheBytesOfEveryRowCompared) {
  const ansi::Charset charset = ansi::Charset::utf8;
  testing::RecordingEndpoint endpoint;
  TerminalSide side(endpoint, charset);
  // The reference has to see the same screens as the side's flushes, in the same order, because
  // each update is encoded against the one before it.
  ScreenEncoder everyRow(charset);
  testing::VtermScreen terminal(charset);

  paintChat(side.paint());
  side.flush();
  everyRow.update(side.screen());
  terminal.feed(endpoint.everything());
  // Drops the first paint, so that what is collected next is the second flush alone.
  endpoint.writes.clear();

  GetParam().change(side);
  side.flush();
  const std::string sent = endpoint.everything();
  terminal.feed(sent);

  if (GetParam().sendsNothing) {
    EXPECT_EQ(sent, "");
  }
  // This is the reference's second update, so it yields only what changed since paintChat. Equal
  // bytes show that skipping unwritten rows lost nothing and added nothing.
  EXPECT_EQ(sent, everyRow.update(side.screen()));
  EXPECT_EQ(testing::describeDifferences(terminal, side.screen(), charset), "");
  EXPECT_EQ(terminal.cursor(), (Position{side.screen().cursorColumn(), side.screen().cursorRow()}));
}

// A repaint forgets what the terminal shows: the reference forgets it too.
TEST(RowsSinceTheLastFlush, ARepaintWithNothingWrittenSendsTheWholeScreen) {
  const ansi::Charset charset = ansi::Charset::cp437;
  testing::RecordingEndpoint endpoint;
  TerminalSide side(endpoint, charset);
  paintChat(side.paint());
  side.flush();
  // Without this the fresh terminal below would be fed the first paint as well, and a repaint that
  // sent too little could pass.
  endpoint.writes.clear();

  side.repaint();
  side.flush();
  // A terminal that lost its screen: what the repaint sends is all it sees.
  testing::VtermScreen freshTerminal(charset);
  freshTerminal.feed(endpoint.everything());
  // The whole repaint has to reach the endpoint in a single write.
  EXPECT_EQ(endpoint.writes.size(), 1u);
  EXPECT_EQ(testing::describeDifferences(freshTerminal, side.screen(), charset), "");
  EXPECT_NE(freshTerminal.findRow("Caller window"), 0);
}

void typeAt(CellGrid& grid, int column, int row, char glyph) {
  grid.moveTo(column, row);
  grid.put(static_cast<std::uint8_t>(glyph));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RowsSinceTheLastFlush,
    ::testing::Values(
        BetweenFlushes{"TheSameRowTwice",
                       [](TerminalSide& side) {
                         // Two writes to one cell before a flush: only 'b' is on the screen when
                         // the side encodes it.
                         typeAt(side.paint(), 5, 15, 'a');
                         typeAt(side.paint(), 5, 15, 'b');
                         side.paint().moveTo(5, 15);
                       },
                       false},
        BetweenFlushes{"AChangeUndone",
                       [](TerminalSide& side) {
                         CellGrid& grid = side.paint();
                         const Cell was = grid.at(5, 15);
                         typeAt(grid, 5, 15, 'x');
                         // The row was written but ends as it began, so the flush has to compare
                         // its cells and not just trust that it was touched. The cursor goes back
                         // as well, because put moved it on.
                         grid.at(5, 15) = was;
                         grid.moveTo(5, 15);
                       },
                       true},
        BetweenFlushes{"OnlyTheCursor", [](TerminalSide& side) { side.paint().moveTo(20, 3); }, false},
        BetweenFlushes{"TwoRowsFarApart",
                       [](TerminalSide& side) {
                         typeAt(side.paint(), 10, 2, 'S');
                         typeAt(side.paint(), 10, 20, 'C');
                       },
                       false},
        BetweenFlushes{"AScroll",
                       [](TerminalSide& side) {
                         // A line feed on the bottom row moves the text up, so rows that were not
                         // written one by one change too: "Caller window" goes from row 14 to row
                         // 13.
                         side.paint().moveTo(1, 25);
                         side.paint().lineFeed();
                       },
                       false},
        BetweenFlushes{"AnEarlierScreenPutBack",
                       [](TerminalSide& side) {
                         const CellGrid earlier = side.screen();
                         side.paint().clear();
                         typeAt(side.paint(), 1, 1, 'T');
                         // Assigning through the reference replaces the whole grid, cursor
                         // included. The clear and the 'T' were never flushed, so the terminal
                         // still shows this screen and needs nothing.
                         side.paint() = earlier;
                       },
                       true},
        BetweenFlushes{"ADifferentScreenPutInPlace",
                       [](TerminalSide& side) {
                         // A grid that the side did not paint itself: the old chat text has to
                         // disappear and the 'Z' at column 40, row 12 has to appear.
                         CellGrid other;
                         typeAt(other, 40, 12, 'Z');
                         side.paint() = other;
                       },
                       false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace lorvex::bbshost
