// The host's INI look-up, shared by the real host and the virtual host.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

// Looks key up in the INI text: one key per line, written "Key = value",
// "Key value" or "Key" alone; key names compared without regard to case; a
// line starting with ";" is a comment; blanks around the value are trimmed;
// a key present without a value is present. The first line naming the key wins.
// On success value holds at most maxLength characters of it.
bool findIniKey(std::string_view iniText, std::string_view key, std::string& value, std::size_t maxLength);

}  // namespace lorvex
