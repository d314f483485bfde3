// door/abbrev/: the abbreviations: LORVEX.ABV, its loading and rewriting, and
// the Ctrl-L list with adding. Expansion while typing belongs to the windows
// (door/windows/abbreviation_expansion.h), the table and its matching rule to
// door/state/. It uses door/windows/, door/screen/ and door/state/.
//
// Abbreviations: loading LORVEX.ABV and the Ctrl-L screen.
#pragma once

namespace lorvex {

struct Door;

// Reads LORVEX.ABV from LorvexPath; a missing file gives an empty table.
void LoadAbbreviations(Door& door);

// Ctrl-L: the listing, and adding one when the caller's level allows it.
void AbbreviationScreen(Door& door);

}  // namespace lorvex
