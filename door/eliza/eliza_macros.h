// The texts that Eliza's "~" macros stand for.
#pragma once

#include <string>

namespace lorvex {

struct Door;

// The text of macro letter (the character after "~"); empty for a letter
// that names no macro.
std::string elizaMacroText(Door& door, char letter);

}  // namespace lorvex
