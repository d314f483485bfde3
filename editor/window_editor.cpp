// The window editor: the two chat windows' rectangles.
#include <string>

#include "ansi/pc_keys.h"
#include "editor/field_editors.h"

namespace lorvex::editor {
namespace {

// The menus and the move hint use row 24, the corner coordinates row 25.
constexpr int kLastRow = 23;
constexpr int kLastColumn = 79;

char fillLetter(int side) { return side == 0 ? 'S' : 'U'; }

// The fill goes directly into the cells, so the console cursor stays where the caller put it.
void fillWindow(ScreenUnit& unit, const ChatterRect& window, int side) {
  unit.FillBox(window.Left, window.Top, window.Right, window.Bottom, fillLetter(side), 0x07);
}

// "(3,2) - (50,8)" at the console cursor.
void writeCorners(ScreenUnit& unit, const ChatterRect& window) {
  unit.console().write("(" + std::to_string(window.Left) + "," + std::to_string(window.Top) + ") - (" +
                       std::to_string(window.Right) + "," + std::to_string(window.Bottom) + ")");
}

// The corner's own bound first, then the other corner gives way back.
void moveBy(ChatterRect& window, Corner corner, std::uint8_t scan) {
  // The references pick the moving corner, so the cases below serve both corners.
  std::uint8_t& column = corner == Corner::kUpperLeft ? window.Left : window.Right;
  std::uint8_t& row = corner == Corner::kUpperLeft ? window.Top : window.Bottom;
  switch (scan) {
    case ansi::kScanUp:
      if (row > 1) --row;
      // Takes the step back when the lower right corner was moved above the upper left one. With
      // Top and Bottom both 5, Up makes Bottom 4, then 5 again. The second test in the other cases
      // works the same way, so a window in order never turns inside out.
      if (window.Bottom < window.Top) ++window.Bottom;
      break;
    case ansi::kScanDown:
      if (row < kLastRow) ++row;
      if (window.Top > window.Bottom) --window.Top;
      break;
    case ansi::kScanLeft:
      if (column > 1) --column;
      if (window.Right < window.Left) ++window.Right;
      break;
    case ansi::kScanRight:
      if (column < kLastColumn) ++column;
      if (window.Left > window.Right) --window.Left;
      break;
    default: break;
  }
}

void cornerMenu(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter, int side) {
  Console& console = unit.console();
  for (;;) {
    console.moveTo(1, 24);
    unit.WriteColored(
        "@X5E             U@X57pper Left Corner    @X5EL@X57ower Right Corner    @X5BENTER @X57Done             ");
    console.moveTo(1, 25);
    // The menu text leaves its own colour behind; this keeps it off the coordinates written next.
    console.setAttribute(0x07);
    console.clearToEndOfLine();
    writeCorners(unit, chatter.Window[static_cast<std::size_t>(side)]);
    switch (readMenuKey(unit)) {
      case 'U': MoveCorner(unit, background, chatter, side, Corner::kUpperLeft); break;
      case 'L': MoveCorner(unit, background, chatter, side, Corner::kLowerRight); break;
      case ansi::kKeyEnter: return;
      default: break;
    }
  }
}

}  // namespace

// Passes background on without drawing it. The screen MoveCorner leaves already has the picture
// and the moved window in its final place, so only the windows and the two bottom rows are painted
// again.
void WindowEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter) {
  Console& console = unit.console();
  for (;;) {
    fillWindow(unit, chatter.Window[0], 0);
    // Drawn second, so the user's letters cover the sysop's where the windows overlap.
    fillWindow(unit, chatter.Window[1], 1);
    console.moveTo(1, 24);
    unit.WriteColored(
        "@X1E                 S@X17ysop's Window    @X1EU@X17ser's Window    @X1BENTER @X17Done                 ");
    // Clears away the coordinates that the corner menu wrote on this row.
    console.moveTo(1, 25);
    console.setAttribute(0x07);
    console.clearToEndOfLine();
    switch (readMenuKey(unit)) {
      case 'S': cornerMenu(unit, background, chatter, 0); break;
      case 'U': cornerMenu(unit, background, chatter, 1); break;
      case ansi::kKeyEnter: return;
      default: break;
    }
  }
}

void MoveCorner(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter, int side, Corner corner) {
  // A reference into the chatter: moves are stored as they happen, and Enter has nothing left to
  // save.
  ChatterRect& window = chatter.Window[static_cast<std::size_t>(side)];
  for (;;) {
    // Restores the picture under the old rectangle, so a shrinking window leaves no letters
    // behind. The other window vanishes until WindowEditor paints both again.
    unit.console().copyCells(background);
    WriteMoveHint(unit);
    fillWindow(unit, window, side);
    unit.console().moveTo(1, 25);
    writeCorners(unit, window);
    const std::uint8_t key = unit.ReadRawKey();
    if (key == ansi::kKeyEnter) return;
    // A zero announces an extended key, whose scan code must be read now or the next pass would
    // take it for an ordinary key.
    if (key == 0) moveBy(window, corner, unit.ReadRawKey());
  }
}

}  // namespace lorvex::editor
