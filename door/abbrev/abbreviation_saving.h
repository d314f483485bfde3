// Saving a pair added through Ctrl-L into LORVEX.ABV, which other nodes may
// be adding to at the same time.
#pragma once

#include <string>

#include "door/state/abbrev_table.h"

namespace lorvex {

enum class AddResult {
  kSaved,      // in the file and in the table
  kDuplicate,  // the file holds the abbreviation already (another node added it)
  kNotSaved,   // in the table for this chat only: the file cannot be read or written
};

// Adds pair to the abbreviation file at path under the file's lock. The file
// is read again under it, so pairs that other nodes added since the start are
// kept, and the new pair goes in before the end mark with every other byte
// left as it is. table becomes what the file holds, with pair unless it was a
// duplicate; when the file cannot be read, pair is added to table as it is.
AddResult addToAbbreviationFile(const std::string& path, const Abbreviation& pair, AbbrevTable& table);

}  // namespace lorvex
