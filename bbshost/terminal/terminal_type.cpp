#include "bbshost/terminal/terminal_type.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace lorvex::bbshost {
namespace {

// Names BBS terminals give, matched as a prefix without regard to case.
// AVATAR is a code page 437 BBS emulation (Qodem's "avatar", IcyTerm's "AVATAR").
constexpr std::string_view kCp437Terminals[] = {"ansi",    "pcansi", "syncterm", "cterm",  "netrunner",
                                                "mtelnet", "qodem",  "scoansi",  "ibm437", "avatar"};
// Names of terminals without ANSI: Qodem's TTY ("dumb"), VT52 ("vt52") and
// PETSCII ("commodore") emulations, SyncTERM's and IcyTerm's PETSCII,
// ATASCII, Prestel, Beeb7, AtariST+VT52 and VIEWDATA modes.
constexpr std::string_view kNonAnsiTerminals[] = {"dumb",  "vt52",    "commodore", "petscii", "atascii",
                                                  "atari", "prestel", "beeb",      "viewdata"};
// xterm and those that call themselves xterm (PuTTY, macOS Terminal, VTE,
// Windows Terminal), the DEC VTs from the VT100 on, the Linux console,
// screen, tmux and the desktop emulators.
constexpr std::string_view kVtTerminals[] = {"xterm", "putty",  "vt1",  "vt2",  "vt3",     "vt4",
                                             "linux", "screen", "tmux", "rxvt", "konsole", "gnome"};

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

template <std::size_t N>
bool startsWithOneOf(std::string_view terminalType, const std::string_view (&names)[N]) {
  const std::string lower = lowerCase(terminalType);
  return std::any_of(std::begin(names), std::end(names),
                     [&](std::string_view name) { return lower.starts_with(name); });
}

}  // namespace

ansi::Charset charsetForTerminalType(std::string_view terminalType) {
  return startsWithOneOf(terminalType, kCp437Terminals) ? ansi::Charset::cp437 : ansi::Charset::utf8;
}

bool isNonAnsiTerminalType(std::string_view terminalType) { return startsWithOneOf(terminalType, kNonAnsiTerminals); }

bool isVtTerminalType(std::string_view terminalType) { return startsWithOneOf(terminalType, kVtTerminals); }

}  // namespace lorvex::bbshost
