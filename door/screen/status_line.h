// The sysop's status line on row 24, and the caller's notice row.
#pragma once

#include <string_view>

namespace lorvex {

struct Door;

// Row 24 of both sides; the caller's row only with alsoCaller. Ends in LowerColor.
void DrawStatusLine(Door& door, bool alsoCaller);
// The caller's row 24 alone: the monologue notice while monologue mode is on,
// else blank.
void DrawCallerRow(Door& door);
// A notice on the caller's row 24 from column on (colour codes as
// PrintColorCoded takes them), for the caller only.
void ShowCallerNotice(Door& door, int column, std::string_view text);
// Rewrites line 1's minute figure at column 43 for the sysop only (TypeEnter),
// while line 1 is shown and the chatter has a clock; a figure past three
// digits with the rest of the line after it.
void refreshStatusMinutes(Door& door);

}  // namespace lorvex
