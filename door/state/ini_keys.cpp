/*
 * Looks up INI values through the host and parses numbers from them; flag() and number() both go
 * through text(), where a missing key becomes nullopt.
 */
#include "door/state/ini_keys.h"

#include "host/host.h"

namespace lorvex {

namespace {

bool isBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A switch tests presence only; its value is never used.
constexpr int kSwitchValueLength = 5;

}  // namespace

std::int64_t atoiValue(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  // One sign at most is taken: "+-5" stops at the minus and gives 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint64_t value = 0;  // unsigned: wraps instead of overflowing
  for (; at < text.size() && isDigit(text[at]); ++at) value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
  // Negates in unsigned arithmetic: "-5" becomes 2^64 - 5, which the cast below turns into -5.
  if (negative) value = ~value + 1;
  return static_cast<std::int64_t>(value);
}

std::uint8_t IniKeys::flag(const char* key) { return text(key, kSwitchValueLength) ? 1 : 0; }

std::optional<std::string> IniKeys::text(const char* key, int maxLength) {
  std::string value;
  if (!host_.HostReadIniKey(path_, key, value, maxLength)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> IniKeys::number(const char* key, int maxLength) {
  const auto value = text(key, maxLength);
  // Keeps a missing key apart from a value without digits, which is 0; numberOr falls back only
  // for the first.
  if (!value) return std::nullopt;
  return atoiValue(*value);
}

}  // namespace lorvex
