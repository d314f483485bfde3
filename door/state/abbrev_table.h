// The abbreviation table and how a typed word finds its pair in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvex {

struct Abbreviation {
  std::string Short;
  std::string Expansion;
};

struct AbbrevTable {
  std::vector<Abbreviation> Pairs;  // at most 200; NumAbbrevs is Pairs.size()
};

// Abbreviations are matched regardless of the letter case of ASCII letters,
// in expansion and in the duplicate test alike: "LOL" and "lol" are one.
bool sameAbbreviation(std::string_view a, std::string_view b);
// The first pair in table order whose abbreviation is word, or nullptr.
const Abbreviation* findAbbreviation(const AbbrevTable& table, std::string_view word);

}  // namespace lorvex
