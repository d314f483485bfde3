// The text files a sysop writes for the door (keyword files, LORVEX.ABV) in
// code page 437 as the door has always read them, or in UTF-8 as Linux
// editors write them. Each file is one or the other as a whole.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

// A UTF-8 file: valid UTF-8 that holds at least one character beyond ASCII.
// Every other file is code page 437 (an ASCII file reads the same either way).
bool isUtf8File(std::string_view bytes);

// The file's text in code page 437: a UTF-8 file converted (characters code
// page 437 lacks, a byte order mark among them, are dropped), any other file
// as it stands.
std::string cp437FileText(std::string_view bytes);

// A text of the door's (code page 437) as a line of a file that is UTF-8 or not.
std::string fileTextOf(std::string_view cp437, bool utf8File);

}  // namespace lorvex
