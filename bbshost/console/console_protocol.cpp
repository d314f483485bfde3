#include "bbshost/console/console_protocol.h"

namespace lorvex::bbshost::console {
namespace {

constexpr std::string_view kGreeting = "LORVEX-CONSOLE 1 ";
constexpr std::string_view kRefusal = "NO ";

}  // namespace

std::string greetingLine(ansi::Charset charset) {
  return std::string(kGreeting) + (charset == ansi::Charset::utf8 ? "utf8" : "cp437") + "\n";
}

std::optional<ansi::Charset> parseGreeting(std::string_view line) {
  if (!line.starts_with(kGreeting)) return std::nullopt;
  line.remove_prefix(kGreeting.size());
  if (line == "utf8") return ansi::Charset::utf8;
  if (line == "cp437") return ansi::Charset::cp437;
  return std::nullopt;
}

std::string refusalLine(std::string_view reason) { return std::string(kRefusal) + std::string(reason) + "\n"; }

ConsoleReply parseReply(std::string_view line) {
  if (line == kAcceptLine.substr(0, kAcceptLine.size() - 1)) return {true, {}};
  if (line.starts_with(kRefusal)) return {false, std::string(line.substr(kRefusal.size()))};
  return {false, "the other end is not a Lorvex door"};
}

}  // namespace lorvex::bbshost::console
