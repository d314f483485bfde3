// What adding a pair must do to the bytes of an abbreviation file, as the
// abbreviation fuzzers check it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "door/abbrev/abbreviation_file.h"

namespace lorvex::fuzzing {

// after is before with one run of bytes put in somewhere: every byte of
// before is still there, in order, none changed.
inline bool keepsEveryByte(std::string_view before, std::string_view after) {
  if (after.size() < before.size()) return false;
  std::size_t prefix = 0;
  while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return prefix + suffix == before.size();
}

// The file with the pair added: every old byte kept, the pair read back
// after the old pairs, reading stopped at an end mark, and the file's
// encoding and line end as they were. For a file whose table has room.
inline bool addedAsPromised(std::string_view before, std::string_view after, const Abbreviation& pair) {
  const AbbreviationFile old = parseAbbreviationFile(before);
  const AbbreviationFile added = parseAbbreviationFile(after);
  if (!keepsEveryByte(before, after) || !added.endMarkFound) return false;
  if (added.table.Pairs.size() != old.table.Pairs.size() + 1) return false;
  const auto same = [](const Abbreviation& a, const Abbreviation& b) {
    return a.Short == b.Short && a.Expansion == b.Expansion;
  };
  if (!std::equal(old.table.Pairs.begin(), old.table.Pairs.end(), added.table.Pairs.begin(), same)) return false;
  if (!same(added.table.Pairs.back(), pair)) return false;
  return before.empty() || (added.utf8 == old.utf8 && added.lineEnd == old.lineEnd);
}

}  // namespace lorvex::fuzzing
