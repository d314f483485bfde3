// The name editor: names on or off, position, template and alignment of each name.
#include <algorithm>
#include <string>

#include "chatter/chatter_format.h"
#include "ansi/pc_keys.h"
#include "editor/console/cursor_shape.h"
#include "editor/field_editors.h"
#include "editor/preview.h"

namespace lorvex::editor {
namespace {

// Rows 24 and 25 stay free for the menus, the move hint and the template entry line.
constexpr int kLastRow = 23;
constexpr std::uint8_t kTemplateLimit = 78;
// The field picture never needs more than the whole screen.
constexpr int kLongestPicture = 80 * 25;

// The widest name still ends by column 80 when the field starts at 81 - width.
int lastColumn(const std::string& nameTemplate) { return 81 - TemplateWidth(nameTemplate, true); }

// Blocks until one of keys arrives and drops the rest silently, so a caller needs no branch for a
// wrong answer. The match is exact, so callers list both cases.
std::uint8_t readKeyOf(ScreenUnit& unit, std::string_view keys) {
  for (;;) {
    const std::uint8_t key = unit.ReadRawKey();
    if (key != 0 && keys.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

// Positioning either name turns the names on.
void namePosition(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter, std::size_t side) {
  const std::string& nameTemplate = chatter.NameTemplate[side];
  // The template can't change in this loop, so one picture serves all passes. "Hi ~s" is 3 + 26 =
  // 29 columns wide, and its field may start no further right than column 81 - 29 = 52.
  const std::string picture(static_cast<std::size_t>(std::min(TemplateWidth(nameTemplate, true), kLongestPicture)),
                            'X');
  // Column 0 of the sysop's name is the off switch for both names, so it is lifted to 1 even when
  // the user's name is being moved.
  if (chatter.NameColumn[0] == 0) chatter.NameColumn[0] = 1;
  // These references write into the chatter at once, so a move takes effect with its key and Enter
  // just ends the loop.
  std::uint8_t& column = chatter.NameColumn[side];
  std::uint8_t& row = chatter.NameRow[side];
  for (;;) {
    // The fresh background wipes the picture from its previous place; without it a move would
    // leave a trail.
    unit.console().copyCells(background);
    WriteMoveHint(unit);
    unit.WriteAt(column, row, 0x0F, picture);
    const std::uint8_t key = unit.ReadRawKey();
    if (key == ansi::kKeyEnter) return;
    if (key != 0) continue;
    switch (unit.ReadRawKey()) {
      case ansi::kScanUp:
        if (row > 1) --row;
        break;
      case ansi::kScanDown:
        if (row < kLastRow) ++row;
        break;
      case ansi::kScanLeft:
        if (column > 1) --column;
        break;
      case ansi::kScanRight:
        // A template of 80 columns or more makes the last column 1 or less, and the field then
        // never moves right.
        if (column < lastColumn(nameTemplate)) ++column;
        break;
      default: break;
    }
  }
}

// Stores the code the preview turns into a shift within the field. For "~S" the room is 26 columns
// and the sample takes 3, which leaves 23: left adds 0, right 23 and centred 11.
void alignment(ScreenUnit& unit, ChatterDef& chatter, std::size_t side) {
  unit.console().moveTo(1, 24);
  unit.WriteColored(
      "@X1E                 L@X17eft justified    @X1ER@X17ight justified    @X1EC@X17entered                 ");
  switch (readKeyOf(unit, "LRClrc")) {
    case 'L':
    case 'l': chatter.NameAlign[side] = 0; break;
    case 'R':
    case 'r': chatter.NameAlign[side] = 1; break;
    default: chatter.NameAlign[side] = 2; break;
  }
}

// A template that grew moves its field left until the widest name fits, but
// never before column 1: with more than 80 columns of macros nothing fits.
void templateStep(ScreenUnit& unit, ChatterDef& chatter, std::size_t side) {
  Console& console = unit.console();
  // The edit works on a copy. After ESC the copy is unchanged, so storing it without looking at
  // EditLine's result does no harm.
  std::string copy = chatter.NameTemplate[side];
  unit.SetCursorShape(kCursorNormal);
  console.moveTo(1, 24);
  unit.WriteColored(
      "@X0E~s @X07Sysop name  @X0E~S @X07Sysop alias  @X0E~u @X07User name  @X0E~U @X07User alias  @X0E");
  // Written straight to the console, because WriteColored would take "@Xaa" for a colour code and
  // show nothing.
  console.write("@Xaa ");
  unit.WriteColored("@X07Attribute aa   ");
  unit.EditLine(1, 25, copy, kTemplateLimit, 0x1E, 0x70, 0x13, kTemplateCapacity);
  unit.SetCursorShape(kCursorHidden);
  chatter.NameTemplate[side] = copy;
  // If the template now needs 52 columns, the last column is 81 - 52 = 29, and a field at column
  // 50 is pulled back to 29.
  std::uint8_t& column = chatter.NameColumn[side];
  while (column > 1 && column > lastColumn(copy)) --column;
}

}  // namespace

// The result indexes the per-name arrays of the chatter, such as NameTemplate and NameAlign.
int AskWhichName(ScreenUnit& unit) {
  unit.console().moveTo(1, 24);
  unit.WriteColored(
      "@X5E                        S@X57ysop name            @X5EU@X57ser name                        ");
  const std::uint8_t key = readKeyOf(unit, "SUsu");
  return key == 'U' || key == 'u' ? 1 : 0;
}

void NameEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter) {
  Console& console = unit.console();
  for (;;) {
    // Redrawing everything on each pass removes the sub-menus and shows the names as the last
    // choice left them.
    console.copyCells(background);
    DrawPreview(unit, chatter);
    console.moveTo(1, 24);
    unit.WriteColored(
        "@X1E          N@X17o names    @X1EP@X17osition    @X1ET@X17emplate    @X1EA@X17lignment    ");
    unit.WriteColored("@X1BENTER @X17Done          ");
    switch (readMenuKey(unit)) {
      case 'P': {
        const auto side = static_cast<std::size_t>(AskWhichName(unit));
        namePosition(unit, background, chatter, side);
        break;
      }
      case 'A': alignment(unit, chatter, static_cast<std::size_t>(AskWhichName(unit))); break;
      case 'T': templateStep(unit, chatter, static_cast<std::size_t>(AskWhichName(unit))); break;
      // The sysop's old column is lost here, while rows, templates, alignments and the user's
      // column are kept.
      case 'N': chatter.NameColumn[0] = 0; break;
      case ansi::kKeyEnter: return;
      default: break;
    }
  }
}

}  // namespace lorvex::editor
