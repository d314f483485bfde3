// The lines an attach client and the host exchange before the terminal's
// bytes flow: the client names its character set and what it comes for, the
// host accepts or says why not. After "OK" the host sends terminal output
// and a sysop's client sends the sysop's keys, both raw; a watcher's client
// sends nothing. A status request gets one line back and the end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/charset.h"

namespace lorvex::bbshost::console {

// Neither side reads a line longer than this.
inline constexpr std::size_t kMaxProtocolLine = 256;

inline constexpr std::string_view kAcceptLine = "OK\n";

// What a client comes for.
enum class ConsoleRole {
  sysop,    // the screen and the keyboard
  watcher,  // the screen alone
  status,   // one line about the door (bbshost list)
};

struct Greeting {
  ConsoleRole role = ConsoleRole::sysop;
  ansi::Charset charset = ansi::Charset::utf8;
};

// The client's first line: "LORVEX-CONSOLE 1 utf8\n" or "... cp437\n" for a
// sysop, with " watch" before the newline for a watcher;
// "LORVEX-CONSOLE 1 status\n" asks for the door's status.
std::string greetingLine(ansi::Charset charset, ConsoleRole role = ConsoleRole::sysop);
// What a greeting asks for (its newline removed); nullopt when it is not a greeting.
std::optional<Greeting> parseGreeting(std::string_view line);

// "NO " and the reason, for the client to show.
std::string refusalLine(std::string_view reason);

// The host's answer (its newline removed): accepted, or refused with a reason.
struct ConsoleReply {
  bool accepted = false;
  std::string reason;
};
ConsoleReply parseReply(std::string_view line);

}  // namespace lorvex::bbshost::console
