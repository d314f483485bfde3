// The preview of a chatter's name fields and clock, with sample names and time.
#pragma once

#include <string_view>

#include "chatter/chatter_def.h"
#include "editor/screen_unit.h"

namespace lorvex::editor {

// The columns a name field reserves for every "~" macro.
inline constexpr int kNameMacroWidth = 26;

// The sample text of a macro letter ("Vandelhimbrick" for "s", ...); empty for other letters.
std::string_view sampleText(char macroLetter);

// The columns a template takes: with widest set, 26 for every "~" pair (the
// room the longest names need); otherwise the width of the preview itself.
int TemplateWidth(std::string_view nameTemplate, bool widest);

// Writes the template at the console cursor with the sample texts for the macros.
void RenderTemplate(ScreenUnit& unit, std::string_view nameTemplate);

// Both name fields (when NameColumn[0] is not 0) and the clock (when
// ClockColumn is not 0), placed as the door places them.
void DrawPreview(ScreenUnit& unit, const ChatterDef& chatter);

}  // namespace lorvex::editor
