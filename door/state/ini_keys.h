// Reading LORVEX.INI's keys through the host, as the settings take them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace lorvex {

class Host;

// The value of a text as the standard atoi() reads it: leading blanks, an
// optional sign, decimal digits; anything else ends it, and no digit gives 0.
// Digits past what an int holds keep their low bits, as a store into a field
// of 8 or 16 bits keeps them, instead of overflowing.
std::int64_t atoiValue(std::string_view text);

// The low bits of a number, as a field of type T stores them.
template <typename T>
T storedIn(std::int64_t value) {
  static_assert(std::is_integral_v<T>);
  return static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
}

// The keys of one INI file, each looked up with the host's HostReadIniKey.
class IniKeys {
 public:
  IniKeys(Host& host, std::string path) : host_(host), path_(std::move(path)) {}

  // A switch: 1 when the key is present, whatever its value.
  std::uint8_t flag(const char* key);
  // The value text, cut to maxLength characters; nothing when the key is missing.
  std::optional<std::string> text(const char* key, int maxLength);
  // atoiValue of the value text cut to maxLength characters.
  std::optional<std::int64_t> number(const char* key, int maxLength);

  template <typename T>
  T numberOr(const char* key, int maxLength, T fallback) {
    const auto value = number(key, maxLength);
    return value ? storedIn<T>(*value) : fallback;
  }

 private:
  Host& host_;
  const std::string path_;
};

// Copies a text into a fixed field, cut so that its terminator stays inside.
template <std::size_t N>
void storeText(char (&field)[N], std::string_view text) {
  const std::size_t length = text.size() < N ? text.size() : N - 1;
  text.copy(field, length);
  for (std::size_t at = length; at < N; ++at) field[at] = '\0';
}

}  // namespace lorvex
