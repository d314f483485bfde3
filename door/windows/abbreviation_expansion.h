// Expanding an abbreviation as the word typed before a space or an Enter ends.
#pragma once

namespace lorvex {

struct Door;

// Replaces the current window's Word by its expansion from door.abbrevs, on
// the screen, in the row and in Eliza's line; true when it did.
bool ExpandAbbreviation(Door& door);

}  // namespace lorvex
