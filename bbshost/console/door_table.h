// The running doors as `bbshost list` and `bbshost attach` show them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbshost/console/door_list.h"

namespace lorvex::bbshost::console {

// A heading and one row per door: node, caller, since when, the sysop, the
// socket; with numbered, each row starts with its number from 1. Lines end
// in "\n".
std::string doorTable(const std::vector<FoundDoor>& doors, bool numbered);

// A door's text made safe for a terminal: control characters, and bytes
// that are not UTF-8, show as '?'.
std::string terminalSafe(std::string_view text);

}  // namespace lorvex::bbshost::console
