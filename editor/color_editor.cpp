// The colour editor, the colour picker and the sample line.
#include <string>

#include "ansi/cp437.h"
#include "ansi/pc_keys.h"
#include "editor/field_editors.h"

namespace lorvex::editor {
namespace {

using namespace ansi::literals;

// The palette takes 16 columns from here, 32 to 47, one for each foreground; the frame stands just
// outside them in columns 31 and 48.
constexpr int kPaletteLeft = 32;
constexpr int kPaletteTop = 5;

// Holds characters of all five colour classes, so a change to any of them shows. Its 72 glyphs fit
// on row 25 without wrapping.
std::string sampleLine() { return "Sample Line : Space... The Final Frontier... 24th century is #&$@ CφφL !"_cp437; }

// Whatever the four tests let through takes the rest colour: blanks, signs such as # and $, and
// the code page 437 letters above 127.
std::uint8_t classColor(const ChatterDef& chatter, char c) {
  if (c >= 'a' && c <= 'z') return chatter.LowerColor;
  if (c >= 'A' && c <= 'Z') return chatter.UpperColor;
  if (c >= '0' && c <= '9') return chatter.DigitsColor;
  if (c == '!' || c == ',' || c == '.' || c == ':') return chatter.PunctColor;
  return chatter.RestColor;
}

// Eight rows offer the backgrounds 0 to 7; sixteen add those with bit 7 of the attribute set,
// where the palette blinks.
int paletteRows(PickerRows rows) { return rows == PickerRows::kEight ? 8 : 16; }

void drawFrame(ScreenUnit& unit, PickerRows rows) {
  // The first row below the palette: 13 for eight rows, 21 for sixteen.
  const int bottom = kPaletteTop + paletteRows(rows);
  const std::string across(16, '\xC4');
  unit.WriteAt(kPaletteLeft, kPaletteTop - 1, 0x0F, across);
  unit.WriteAt(kPaletteLeft, bottom, 0x0F, across);
  for (int row = kPaletteTop; row < bottom; ++row) {
    unit.WriteAt(kPaletteLeft - 1, row, 0x0F, "\xB3");
    unit.WriteAt(kPaletteLeft + 16, row, 0x0F, "\xB3");
  }
  unit.WriteAt(kPaletteLeft - 1, kPaletteTop - 1, 0x0F, "\xDA");
  unit.WriteAt(kPaletteLeft + 16, kPaletteTop - 1, 0x0F, "\xBF");
  unit.WriteAt(kPaletteLeft - 1, bottom, 0x0F, "\xC0");
  unit.WriteAt(kPaletteLeft + 16, bottom, 0x0F, "\xD9");
}

// Backgrounds down, foregrounds across: the cell of attribute a shows "X" in a.
void drawPalette(ScreenUnit& unit, PickerRows rows) {
  for (int k = 0; k < paletteRows(rows); ++k) {
    for (int j = 0; j < 16; ++j) {
      unit.WriteAt(kPaletteLeft + j, kPaletteTop + k, static_cast<std::uint8_t>(16 * k + j), "X");
    }
  }
}

}  // namespace

// Writes at the cursor, so callers move there first. The console's attribute is left at the colour
// of the last character.
void WriteSample(ScreenUnit& unit, const ChatterDef& chatter, std::string_view text) {
  Console& console = unit.console();
  for (const char c : text) {
    console.setAttribute(classColor(chatter, c));
    console.write(static_cast<std::uint8_t>(c));
  }
}

// The marker blinks where the palette does not, and stands still where it blinks.
void ColorPicker(ScreenUnit& unit, ChatterDef& chatter, std::uint8_t ChatterDef::*field, PickerRows rows) {
  // A reference into the chatter: each move changes the colour at once, and there is no way to
  // leave the picker with the old one.
  std::uint8_t& attribute = chatter.*field;
  drawFrame(unit, rows);
  // Attribute 30 (0x1E) splits into foreground 14 and background 1, which puts the marker at
  // column 46, row 6.
  int foreground = attribute % 16;
  int background = attribute / 16;
  const int lastBackground = paletteRows(rows) - 1;
  for (;;) {
    drawPalette(unit, rows);
    // Adding 128 and keeping the low byte flips the blink bit: background 1 with foreground 14
    // gives 158, and background 9 with 14 gives 286, cut to 30.
    unit.WriteAt(kPaletteLeft + foreground, kPaletteTop + background,
                 static_cast<std::uint8_t>((16 * background + 128 + foreground) & 0xFF), "\xFE");
    // Stored before the sample is drawn, which reads its colours from the chatter.
    attribute = static_cast<std::uint8_t>(16 * background + foreground);
    if (rows == PickerRows::kEight) {
      unit.console().moveTo(1, 25);
      WriteSample(unit, chatter, sampleLine());
    }
    const std::uint8_t key = unit.ReadRawKey();
    if (key == ansi::kKeyEnter) return;
    if (key != 0) continue;
    switch (unit.ReadRawKey()) {
      case ansi::kScanUp: background -= background > 0 ? 1 : 0; break;
      case ansi::kScanDown: background += background < lastBackground ? 1 : 0; break;
      case ansi::kScanLeft: foreground -= foreground > 0 ? 1 : 0; break;
      case ansi::kScanRight: foreground += foreground < 15 ? 1 : 0; break;
      default: break;
    }
  }
}

void ColorEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter) {
  Console& console = unit.console();
  for (;;) {
    // Also clears away the frame and palette that the picker left on the screen.
    console.copyCells(background);
    console.moveTo(1, 24);
    unit.WriteColored(
        "@X1E      U@X17pper Case   @X1EL@X17ower Case   @X1EP@X17unctuation   @X1ED@X17igits   @X1ER@X17est    ");
    unit.WriteColored("@X1BENTER@X17 Done      ");
    console.moveTo(1, 25);
    WriteSample(unit, chatter, sampleLine());
    // Stays null for a key that is not on the menu; the loop then just draws again and waits.
    std::uint8_t ChatterDef::*field = nullptr;
    switch (readMenuKey(unit)) {
      case 'U': field = &ChatterDef::UpperColor; break;
      case 'L': field = &ChatterDef::LowerColor; break;
      case 'P': field = &ChatterDef::PunctColor; break;
      case 'D': field = &ChatterDef::DigitsColor; break;
      case 'R': field = &ChatterDef::RestColor; break;
      case ansi::kKeyEnter: return;
      default: break;
    }
    if (field != nullptr) ColorPicker(unit, chatter, field, PickerRows::kEight);
  }
}

}  // namespace lorvex::editor
