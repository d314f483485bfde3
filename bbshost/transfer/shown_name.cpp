/*
 * Copies a byte string one UTF-8 character at a time into a form without control characters or
 * broken bytes. characterLength decodes and checks the front of the text, isControl judges the
 * decoded value, and shownName then copies it, puts a '?' or stops at the limit.
 */
#include "bbshost/transfer/shown_name.h"

#include <algorithm>
#include <cstdint>

namespace lorvex::transfer {
namespace {

// The length of the valid UTF-8 character at the start of text, or 0 when
// it is not one (stray, cut short, overlong, a surrogate, past U+10FFFF).
std::size_t characterLength(std::string_view text, char32_t& character) {
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  std::size_t length = 0;
  // Continuation bytes, 0xC0 and 0xC1 (overlong only) and leads from 0xF5 on match no range and
  // leave length at 0.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  // Drops the lead's length bits: 0xE2 with length 3 is masked with 0x0F and leaves 2.
  character = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && character < 0x800) || (length == 4 && character < 0x10000);
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  return overlong || surrogate || character > 0x10FFFF ? 0 : length;
}

bool isControl(char32_t character) { return character < 0x20 || (character >= 0x7F && character <= 0x9F); }

}  // namespace

std::string shownName(std::string_view name) {
  std::string shown;
  while (!name.empty()) {
    char32_t character = 0;
    const std::size_t length = characterLength(name, character);
    const bool kept = length != 0 && !isControl(character);
    if (shown.size() + (kept ? length : 1) > kShownNameLength) break;
    if (kept) {
      shown.append(name.substr(0, length));
    } else {
      shown.push_back('?');
    }
    // A broken byte has length 0 and must still advance by one, or the loop would not end.
    name.remove_prefix(kept ? length : std::max<std::size_t>(length, 1));
  }
  return shown;
}

}  // namespace lorvex::transfer
