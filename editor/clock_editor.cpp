// The clock editor: on or off, position and the two colours.
#include "ansi/pc_keys.h"
#include "editor/field_editors.h"
#include "editor/preview.h"

namespace lorvex::editor {
namespace {

// Keeps the clock above row 24, where ClockEditor writes its menu.
constexpr int kLastRow = 23;
// "22 04" starting at column 76 ends in column 80.
constexpr int kLastClockColumn = 76;

// Choosing the position turns the clock on.
void clockPosition(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter) {
  // Column 0 is the mark of a clock turned off, as the N key sets it. Any other column is kept as
  // the starting place.
  if (chatter.ClockColumn == 0) chatter.ClockColumn = 1;
  for (;;) {
    // Copying the whole picture back wipes the clock from its previous place before it is drawn at
    // the new one.
    unit.console().copyCells(background);
    WriteMoveHint(unit);
    unit.WriteAt(chatter.ClockColumn, chatter.ClockRow, chatter.ClockColor, "22 04");
    // The colon lands on the blank of "22 04" in its own colour: with the clock at column 76, the
    // digits take 76-77 and 79-80 and the colon 78.
    unit.WriteAt(chatter.ClockColumn + 2, chatter.ClockRow, chatter.ColonColor, ":");
    const std::uint8_t key = unit.ReadRawKey();
    if (key == ansi::kKeyEnter) return;
    // A 0 announces an extended key, whose scan code is the next byte. Other plain keys are
    // ignored.
    if (key != 0) continue;
    switch (unit.ReadRawKey()) {
      case ansi::kScanUp:
        if (chatter.ClockRow > 1) --chatter.ClockRow;
        break;
      case ansi::kScanDown:
        if (chatter.ClockRow < kLastRow) ++chatter.ClockRow;
        break;
      case ansi::kScanLeft:
        if (chatter.ClockColumn > 1) --chatter.ClockColumn;
        break;
      case ansi::kScanRight:
        if (chatter.ClockColumn < kLastClockColumn) ++chatter.ClockColumn;
        break;
      default: break;
    }
  }
}

}  // namespace

void ClockEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter) {
  Console& console = unit.console();
  for (;;) {
    console.copyCells(background);
    DrawPreview(unit, chatter);
    console.moveTo(1, 24);
    unit.WriteColored(
        "@X1E        N@X17o Clock   @X1EP@X17osition   @X1ED@X17igits Color   @X1EC@X17olumn Color    ");
    unit.WriteColored("@X1BENTER@X17 Done        ");
    switch (readMenuKey(unit)) {
      case 'D': ColorPicker(unit, chatter, &ChatterDef::ClockColor, PickerRows::kSixteen); break;
      case 'C': ColorPicker(unit, chatter, &ChatterDef::ColonColor, PickerRows::kSixteen); break;
      case 'P': clockPosition(unit, background, chatter); break;
      // Row and colours stay as they are, so P later brings the clock back at column 1 of the same
      // row.
      case 'N': chatter.ClockColumn = 0; break;
      case ansi::kKeyEnter: return;
      default: break;
    }
  }
}

}  // namespace lorvex::editor
