// A notice for the sysop on row 24, in place of the status line.
#pragma once

#include <string_view>

namespace lorvex {

struct Door;

// Shows text (cut to fit) on the sysop's status row in StatHighColor; it
// stays until the status line is drawn again. Ends in LowerColor.
void ShowStatusNotice(Door& door, std::string_view text);

}  // namespace lorvex
