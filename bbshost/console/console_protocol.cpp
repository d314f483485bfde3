/*
 * Builds and parses the handshake lines from shared constants, so both ends change together. The
 * builders append the newline, while the parsers expect it to be removed already. A greeting must
 * match exactly: an extra space or an unknown word makes it invalid.
 */
#include "bbshost/console/console_protocol.h"

namespace lorvex::bbshost::console {
namespace {

constexpr std::string_view kGreeting = "LORVEX-CONSOLE 1 ";
constexpr std::string_view kWatch = " watch";
constexpr std::string_view kStatus = "status";
constexpr std::string_view kRefusal = "NO ";

std::optional<ansi::Charset> charsetNamed(std::string_view name) {
  if (name == "utf8") return ansi::Charset::utf8;
  if (name == "cp437") return ansi::Charset::cp437;
  return std::nullopt;
}

}  // namespace

std::string greetingLine(ansi::Charset charset, ConsoleRole role) {
  if (role == ConsoleRole::status) return std::string(kGreeting) + std::string(kStatus) + "\n";
  const std::string_view name = charset == ansi::Charset::utf8 ? "utf8" : "cp437";
  return std::string(kGreeting) + std::string(name) + (role == ConsoleRole::watcher ? std::string(kWatch) : "") + "\n";
}

std::optional<Greeting> parseGreeting(std::string_view line) {
  if (!line.starts_with(kGreeting)) return std::nullopt;
  line.remove_prefix(kGreeting.size());
  // The character set is only a filler here, as a status request names none.
  if (line == kStatus) return Greeting{ConsoleRole::status, ansi::Charset::utf8};
  ConsoleRole role = ConsoleRole::sysop;
  // The suffix comes off before the name is looked up: "cp437 watch" gives a watcher and "cp437".
  // "status watch" leaves "status", which is no character set, and so is rejected.
  if (line.ends_with(kWatch)) {
    role = ConsoleRole::watcher;
    line.remove_suffix(kWatch.size());
  }
  const auto charset = charsetNamed(line);
  if (!charset) return std::nullopt;
  return Greeting{role, *charset};
}

std::string refusalLine(std::string_view reason) { return std::string(kRefusal) + std::string(reason) + "\n"; }

ConsoleReply parseReply(std::string_view line) {
  // Compares with "OK", the accept line without its newline.
  if (line == kAcceptLine.substr(0, kAcceptLine.size() - 1)) return {true, {}};
  if (line.starts_with(kRefusal)) return {false, std::string(line.substr(kRefusal.size()))};
  return {false, "the other end is not a Lorvex door"};
}

}  // namespace lorvex::bbshost::console
