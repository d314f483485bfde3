// The door's reader of LORVEX<n>.CFG: every value from its own line, leniently.
#pragma once

#include <istream>

#include "chatter/chatter_def.h"

namespace lorvex {

// Reads a definition file's text into def. FileVersion comes from the header;
// a number is what atoi reads at the start of its line, kept to its low 8
// bits (0 without digits); a template keeps 79 characters, the description
// none. A file below version 21 switches the names off (NameColumn[0] 0) and
// leaves the other name fields as they were. Never fails: what is missing at
// the end reads as 0 or as empty text, and every line is consumed whole.
void readChatterDef(std::istream& in, ChatterDef& def);

}  // namespace lorvex
