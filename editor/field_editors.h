// The editors the main menu calls: windows, colours, clock and names.
#pragma once

#include <cstdint>

#include "ansi/cell_grid.h"
#include "chatter/chatter_def.h"
#include "editor/screen_unit.h"

namespace lorvex::editor {

// Each editor changes the chatter in memory only and ends with Enter; every
// screen of it starts from the captured screen-file picture, background.

void WindowEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter);

enum class Corner { kUpperLeft, kLowerRight };
// Moves one corner of window side with the cursor keys, within rows 1-23 and
// columns 1-79, never past the other corner.
void MoveCorner(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter, int side, Corner corner);

void ColorEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter);

enum class PickerRows { kEight, kSixteen };
// Picks the attribute chatter.*field on a palette: 8 rows of non-blinking
// backgrounds (with the sample line) or all 16.
void ColorPicker(ScreenUnit& unit, ChatterDef& chatter, std::uint8_t ChatterDef::*field, PickerRows rows);

// Writes text through the console stream, each character in its class colour.
void WriteSample(ScreenUnit& unit, const ChatterDef& chatter, std::string_view text);

void ClockEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter);

void NameEditor(ScreenUnit& unit, const ansi::CellGrid& background, ChatterDef& chatter);

// Asks for the sysop's (0) or the user's (1) name; only S or U answer.
int AskWhichName(ScreenUnit& unit);

// The hint line of the move screens on row 24.
void WriteMoveHint(ScreenUnit& unit);

// Reads a menu key and takes it in upper case.
std::uint8_t readMenuKey(ScreenUnit& unit);

}  // namespace lorvex::editor
