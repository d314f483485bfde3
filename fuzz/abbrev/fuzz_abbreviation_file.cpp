// Random abbreviation files: the table stays within its capacities, the file
// the door would write for it reads back as the same table, and a pair added
// to the file reads back after the pairs it held, with every byte of the file
// kept, an end mark where reading stops, and the file's encoding and line end.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "door/abbrev/abbreviation_file.h"
#include "fuzz/abbrev/added_pair_check.h"

namespace {

lorvex::AbbrevTable readTable(const std::string& text) {
  std::istringstream in(text);
  lorvex::AbbrevTable table;
  lorvex::readAbbreviations(in, table);
  return table;
}

bool sameTable(const lorvex::AbbrevTable& a, const lorvex::AbbrevTable& b) {
  if (a.Pairs.size() != b.Pairs.size()) return false;
  for (std::size_t i = 0; i < a.Pairs.size(); ++i) {
    if (a.Pairs[i].Short != b.Pairs[i].Short || a.Pairs[i].Expansion != b.Pairs[i].Expansion) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lorvex::AbbrevTable table = readTable(std::string(reinterpret_cast<const char*>(data), size));
  if (table.Pairs.size() > lorvex::kMaxAbbrevs) __builtin_trap();
  for (const auto& pair : table.Pairs) {
    if (pair.Short.size() > lorvex::kAbbrevLineLength || pair.Expansion.size() > lorvex::kAbbrevLineLength) {
      __builtin_trap();
    }
  }
  if (!sameTable(readTable(lorvex::abbreviationFileText(table)), table)) __builtin_trap();
  if (table.Pairs.size() < lorvex::kMaxAbbrevs) {
    const lorvex::Abbreviation pair{"ttyl", "talk to you later \x82"};
    lorvex::AbbrevTable added = table;
    added.Pairs.push_back(pair);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string withPair = lorvex::withAddedPair(text, pair);
    if (!sameTable(readTable(withPair), added)) __builtin_trap();
    if (!lorvex::fuzzing::addedAsPromised(text, withPair, pair)) __builtin_trap();
  }
  return 0;
}
