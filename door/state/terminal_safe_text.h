// Code page 437 text for a file a sysop reads with cat on a terminal
// (LORVEX.LOG, LORVEX.ABV): no byte of it may act there.
#pragma once

#include <string>

namespace lorvex {

// The text with every C0 control but its CR LF line ends, and DEL, as "?";
// so too a ┬ before Ç to ƒ, since the pair 0xC2 0x80-0x9F is a C1 control to
// a UTF-8 terminal ("┬¢6n" has it answer into the shell, "┬¥" starts an OSC).
std::string withoutTerminalControls(const std::string& text);

}  // namespace lorvex
