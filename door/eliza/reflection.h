// Reflection: the caller's words said back from Eliza's side, as "~r" types
// them ("I am sad about my job" -> "Why do you say you are sad about your job?").
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

// The text up to its first sentence mark (. , ; ! ?), with single blanks
// between its words and the persons swapped: I, me and you, my and your, am
// and are, mine and yours, I'm and you're and the like. Swapped words are
// written in lower case ("I" and its forms capitalised), in upper case when
// the text has no lower-case letter; every other word stays as typed.
std::string reflectPersons(std::string_view text);

}  // namespace lorvex
