// What an ANSI.SYS-class terminal understands: the vocabulary a code page 437
// caller is sent in, checked byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace lorvex::bbshost::testing {

// The controls and sequences in bytes that a terminal knowing only what
// ANSI.SYS and SyncTERM's CTerm document would not understand, one a line;
// empty when there are none. Understood: CR, BS, BEL, LF after a CR; CUU,
// CUD, CUF, CUB with a count or none; CUP with a row, a row and a column, or
// neither; ED 2; EL 0 without its parameter; SGR with 0, 1, 5, 30-37 and
// 40-47; and line wrap switched off (ESC[?7l) for the one glyph before it is
// switched on again (ESC[?7h).
std::string sequencesBeyondAnsiSys(std::string_view bytes);

}  // namespace lorvex::bbshost::testing
