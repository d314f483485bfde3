// The chatter in use: finding and loading its files from LorvexPath.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

struct Door;

// "%sLORVEX%d" and the extension (".CFG", ".ANS") in LorvexPath.
std::string chatterFilePath(const Door& door, int chatterNumber, std::string_view extension);

// Reads "%sLORVEX%d.CFG" from LorvexPath into door.chatter with the door's
// reader; false (and the definition untouched) when the file cannot be opened.
bool LoadChatterDef(Door& door, int chatterNumber);

}  // namespace lorvex
