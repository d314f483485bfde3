// The character set a telnet caller's terminal type stands for.
#pragma once

#include <string_view>

#include "ansi/charset.h"

namespace lorvex::bbshost {

// BBS clients ("ANSI", "SyncTERM", "NetRunner", "AVATAR", ...) take code page 437;
// everything else (xterm, screen, tmux, linux, vt100, ...) gets UTF-8.
ansi::Charset charsetForTerminalType(std::string_view terminalType);
// Terminals that announce they take no ANSI: a dumb terminal, a VT52, the
// Commodore, Atari, Viewdata and BBC Micro ones.
bool isNonAnsiTerminalType(std::string_view terminalType);
// VT-class emulators, which read every CSI sequence whole, so that one they
// do not know shows nothing.
bool isVtTerminalType(std::string_view terminalType);

}  // namespace lorvex::bbshost
