/*
 * Stateless helpers that pad texts and convert numbers and colour digits.
 */
#include "editor/screen_text.h"

#include <algorithm>

namespace lorvex::editor {

std::string Replicate(char c, std::uint8_t count) { return std::string(count, c); }

std::string CenterText(std::string_view text, std::uint8_t width, char pad) {
  std::string result(width, pad);
  const std::size_t length = std::min<std::size_t>(text.size(), width);
  // "abc" in width 6 starts at (6 - 3) / 2 = 1: one pad before it, two after.
  result.replace((width - length) / 2, length, text.substr(0, length));
  return result;
}

std::string IntToText(std::int16_t number) { return std::to_string(number); }

std::int16_t TextToInt(std::string_view text) {
  if (text.empty()) return 0;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    // Cutting to 16 bits at each digit keeps long input from overflowing: "70000" gives 4464.
    value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFU;
  }
  return static_cast<std::int16_t>(value);
}

namespace {

int codeDigit(char c) {
  const int code = static_cast<unsigned char>(c);
  return c >= '0' && c <= '9' ? code - '0' : code - 55;
}

}  // namespace

std::uint8_t colorCodeValue(char high, char low) {
  // For "1E" this is 16 * 1 + (69 - 55) = 30, or 0x1E.
  return static_cast<std::uint8_t>((16 * codeDigit(high) + codeDigit(low)) & 0xFF);
}

}  // namespace lorvex::editor
