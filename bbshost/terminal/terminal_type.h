// The character set a telnet caller's terminal type stands for.
#pragma once

#include <string_view>

#include "ansi/charset.h"

namespace lorvex::bbshost {

// BBS clients ("ANSI", "SyncTERM", "NetRunner", "AVATAR", ...) take code page 437;
// everything else (xterm, screen, tmux, linux, vt100, ...) gets UTF-8.
ansi::Charset charsetForTerminalType(std::string_view terminalType);

}  // namespace lorvex::bbshost
