// The sysop's status line on row 24, and the caller's notice row.
#pragma once

namespace lorvex {

struct Door;

void DrawStatusLine(Door& door, bool alsoCaller);
// Rewrites line 1's minute figure at column 43 for the sysop only (TypeEnter).
void refreshStatusMinutes(Door& door);

}  // namespace lorvex
