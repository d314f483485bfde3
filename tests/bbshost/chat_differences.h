// How a caller's web client (xterm.js) and the sysop's terminal differ on
// the rows of the chat.
#pragma once

#include <string>

#include "tests/bbshost/vterm_screen.h"
#include "tests/bbshost/xterm_screen.h"

namespace lorvex::bbshost::testing {

// The rows above the sysop's status line.
inline constexpr int kChatRows = 23;

// The cells of the chat in which the web client shows other glyphs or
// colours than the sysop's terminal (a blank's foreground aside), as text
// for a failure message; empty when none.
std::string chatDifferences(const XtermScreen& web, const VtermScreen& sysop);

}  // namespace lorvex::bbshost::testing
