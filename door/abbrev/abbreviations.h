// Abbreviations: LORVEX.ABV, expansion while typing, the Ctrl-L list and adding.
#pragma once

#include <string>
#include <string_view>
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

// Reads LORVEX.ABV from LorvexPath; a missing file gives an empty table.
void LoadAbbreviations(Door& door);
// Replaces the current window's Word by its expansion; true when it did.
bool ExpandAbbreviation(Door& door);
// Abbreviations are matched regardless of the letter case of ASCII letters,
// in expansion and in the duplicate test alike: "LOL" and "lol" are one.
bool sameAbbreviation(std::string_view a, std::string_view b);
// The first pair in table order whose abbreviation is word, or nullptr.
const Abbreviation* findAbbreviation(const AbbrevTable& table, std::string_view word);

// Ctrl-L: the listing, and adding one when the caller's level allows it.
void AbbreviationScreen(Door& door);

}  // namespace lorvex
