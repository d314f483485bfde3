/*
 * Looks a word up by a linear scan of the table, folding case on both sides at each comparison.
 */
#include "door/state/abbrev_table.h"

#include <algorithm>

namespace lorvex {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool sameAbbreviation(std::string_view a, std::string_view b) {
  // Texts of different lengths never match, so "lo" does not find "lol".
  return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

const Abbreviation* findAbbreviation(const AbbrevTable& table, std::string_view word) {
  const auto found = std::ranges::find_if(
      table.Pairs, [word](const Abbreviation& pair) { return sameAbbreviation(pair.Short, word); });
  // The result points into table.Pairs, so adding or removing pairs can leave it dangling.
  return found == table.Pairs.end() ? nullptr : &*found;
}

}  // namespace lorvex
