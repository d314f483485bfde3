// Abbreviations: LORVEX.ABV, expansion while typing, the Ctrl-L list and adding.
#pragma once

#include <string>
#include <vector>

namespace lorvex {

struct Door;

struct Abbreviation {
  std::string Short;
  std::string Expansion;
};

struct AbbrevTable {
  std::vector<Abbreviation> Pairs;  // at most 200; NumAbbrevs is Pairs.size()
};

void LoadAbbreviations(Door& door);
// Replaces the current window's Word by its expansion; true when it did.
bool ExpandAbbreviation(Door& door);
// Ctrl-L: the listing, and adding one when the caller's level allows it.
void AbbreviationScreen(Door& door);

}  // namespace lorvex
