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
// The same mark as a UTF-8 editor writes it, read as code page 437 bytes.
inline constexpr std::string_view kAbbrevEndMarkUtf8 = "\xE2\x89\xA1LAST LINE\xE2\x89\xA1";

// Whether a line as read is the end mark, in either spelling.
bool isAbbrevEndMark(std::string_view line);

// What reading an abbreviation file found, and where a pair added to it goes.
struct AbbreviationFile {
  AbbrevTable table;
  std::size_t insertAt = 0;   // the byte where reading stopped: the end mark's line, or after the last pair
  bool endMarkFound = false;  // reading stopped at the end mark
  bool utf8 = false;          // the file is UTF-8 (else code page 437)
  std::string lineEnd = "\r\n";  // the file's own: its first line's, CR LF for a file without one
};

// Reads the bytes of an abbreviation file in code page 437 or UTF-8. Lines are
// cut at 40 characters; a last abbreviation without its expansion line is
// dropped; at most 200 pairs are read.
AbbreviationFile parseAbbreviationFile(std::string_view bytes);

// Fills table (cleared first) from the text of an abbreviation file, as
// parseAbbreviationFile reads it. Throws only std::bad_alloc and what the
// stream's buffer throws when it cannot read.
void readAbbreviations(std::istream& in, AbbrevTable& table);

// The bytes of a new file for a table: every pair in order, then the end
// mark, each line ending in CR LF as the door's other text files do.
std::string abbreviationFileText(const AbbrevTable& table);

// The file's bytes with pair added after the pairs it holds: every other byte
// stays as it is (longer lines, notes after the end mark, its line ends and
// its encoding). A file without the end mark gets one after the new pair.
// For a file whose table is full (200 pairs) the pair would not be read back.
std::string withAddedPair(std::string_view bytes, const Abbreviation& pair);

// "%sLORVEX.ABV" with LorvexPath.
std::string abbreviationFilePath(const Door& door);

}  // namespace lorvex
