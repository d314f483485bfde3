// The lines an attach client and the host exchange before the terminal's
// bytes flow: the client names its character set, the host accepts or says
// why not. After "OK" the host sends terminal output and the client sends
// the sysop's keys, both raw.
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

// The client's first line: "LORVEX-CONSOLE 1 utf8\n" or "LORVEX-CONSOLE 1 cp437\n".
std::string greetingLine(ansi::Charset charset);
// The character set a greeting names (its newline removed); nullopt when it is not a greeting.
std::optional<ansi::Charset> parseGreeting(std::string_view line);

// "NO " and the reason, for the client to show.
std::string refusalLine(std::string_view reason);

// The host's answer (its newline removed): accepted, or refused with a reason.
struct ConsoleReply {
  bool accepted = false;
  std::string reason;
};
ConsoleReply parseReply(std::string_view line);

}  // namespace lorvex::bbshost::console
