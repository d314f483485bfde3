// The texts that Eliza's "~" macros stand for.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

struct Door;

// The text of macro letter (the character after "~"); empty for a letter
// that names no macro. "~r" types reflection: the rest of the caller's line,
// said back from Eliza's side.
std::string elizaMacroText(Door& door, char letter, std::string_view reflection);

// Whether letter names a macro, so that an empty text for it leaves a hole
// in the reply; any other letter types nothing by design.
bool namesMacro(char letter);

}  // namespace lorvex
