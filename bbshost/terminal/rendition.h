// PC text attributes as ANSI SGR sequences.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ansi/charset.h"

namespace lorvex::bbshost {

// Appends the shortest SGR sequence that takes a terminal showing the
// attribute `shown` (nullopt: not known) to showing `wanted`, and returns what
// it shows then. For a blank only the background matters, so the foreground
// and blink are left as they are when that is shorter.
//
// A cp437 terminal (ANSI.SYS and the BBS clients after it) knows 0, 1, 5,
// 30-37 and 40-47: a bright foreground is bold, and turning bold or blink off
// takes a reset. Bright white always comes with its 37, never as bold on the
// default foreground, which web clients draw as bold grey. A utf8 terminal
// gets bright colours as 90-97 and 22/25.
std::uint8_t appendRendition(std::string& out, std::optional<std::uint8_t> shown, std::uint8_t wanted,
                             bool blank, ansi::Charset charset);

}  // namespace lorvex::bbshost
