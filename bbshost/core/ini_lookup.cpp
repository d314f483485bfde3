#include "bbshost/core/ini_lookup.h"

#include <algorithm>
#include <cctype>

namespace lorvex {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sameKey(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The value of one line if it names key: its first token (up to a blank, "="
// or the end) is the key name; an optional "=" may stand between the two.
bool lineValue(std::string_view line, std::string_view key, std::string_view& value) {
  line = trimLeft(line);
  if (line.empty() || line.front() == ';') return false;
  const std::size_t end = std::min(line.find_first_of(" \t="), line.size());
  if (!sameKey(line.substr(0, end), key)) return false;
  std::string_view rest = trimLeft(line.substr(end));
  if (!rest.empty() && rest.front() == '=') rest = trimLeft(rest.substr(1));
  value = trimRight(rest);
  return true;
}

}  // namespace

bool findIniKey(std::string_view iniText, std::string_view key, std::string& value, std::size_t maxLength) {
  if (key.empty()) return false;
  // Editors on Linux and Windows may start a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (iniText.starts_with(kByteOrderMark)) iniText.remove_prefix(kByteOrderMark.size());
  while (!iniText.empty()) {
    const std::size_t newline = iniText.find('\n');
    std::string_view line = iniText.substr(0, newline);
    iniText = newline == std::string_view::npos ? std::string_view() : iniText.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view found;
    if (lineValue(line, key, found)) {
      value.assign(found.substr(0, maxLength));
      return true;
    }
  }
  return false;
}

}  // namespace lorvex
