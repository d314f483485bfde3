// LORVEX.ABV: abbreviation and expansion on alternate lines, then the end mark.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "door/state/abbrev_table.h"

namespace lorvex {

struct Door;

inline constexpr std::size_t kMaxAbbrevs = 200;     // read from a file
inline constexpr std::size_t kMaxAddedAbbrevs = 100;  // adding stops here
inline constexpr std::size_t kAbbrevLineLength = 40;
inline constexpr std::size_t kAddedShortLength = 15;
// "≡LAST LINE≡" in code page 437, compared with the whole line.
inline constexpr std::string_view kAbbrevEndMark = "\xF0LAST LINE\xF0";

// Fills table (cleared first) from the text of an abbreviation file. Lines
// longer than 40 characters are cut; a last abbreviation without its
// expansion line is dropped. Throws only std::bad_alloc and what the
// stream's buffer throws when it cannot read.
void readAbbreviations(std::istream& in, AbbrevTable& table);

// The file's bytes for a table: every pair in order, then the end mark, each
// line ending in CR LF as the door's other text files do.
std::string abbreviationFileText(const AbbrevTable& table);

// "%sLORVEX.ABV" with LorvexPath.
std::string abbreviationFilePath(const Door& door);

}  // namespace lorvex
