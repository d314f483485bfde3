// Random INI texts and keys: a value never exceeds its length, a shorter
// length gives the start of the longer value, and the key's case is ignored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbshost/core/ini_lookup.h"

namespace {

std::string otherCase(std::string_view key) {
  std::string swapped(key);
  for (char& ch : swapped) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    else if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return swapped;
}

}  // namespace

// Input: one byte of maximum length, the key up to the first line end, the INI text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t maxLength = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t keyEnd = rest.find('\n');
  const std::string_view key = rest.substr(0, keyEnd);
  const std::string_view ini = keyEnd == std::string_view::npos ? std::string_view() : rest.substr(keyEnd + 1);

  std::string value;
  const bool found = lorvex::findIniKey(ini, key, value, maxLength);
  if (!found) {
    if (!value.empty()) __builtin_trap();
    return 0;
  }
  if (value.size() > maxLength) __builtin_trap();
  if (!value.empty() && (value.front() == ' ' || value.front() == '\t')) __builtin_trap();

  std::string whole;
  if (!lorvex::findIniKey(ini, key, whole, ini.size()) || whole.substr(0, maxLength) != value) __builtin_trap();
  std::string sameKey;
  if (!lorvex::findIniKey(ini, otherCase(key), sameKey, maxLength) || sameKey != value) __builtin_trap();
  return 0;
}
