/*
 * Copies text byte by byte without its control bytes; the UTF-8 variant then drops two-byte C1
 * pairs from that result.
 */
#include "bbshost/caller/caller_text.h"

namespace lorvex::bbshost {

std::string withoutControls(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) result += c;
  }
  return result;
}

std::string withoutUtf8Controls(std::string_view text) {
  // Comes first, since dropping a byte can join its neighbours: 0xC2 0x07 0x85 becomes 0xC2 0x85,
  // which the loop then drops.
  const std::string kept = withoutControls(text);
  std::string result;
  result.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto next = i + 1 < kept.size() ? static_cast<unsigned char>(kept[i + 1]) : 0;
    const bool c1 = kept[i] == '\xC2' && next >= 0x80 && next <= 0x9F;
    if (c1) {
      ++i;
    } else {
      result += kept[i];
    }
  }
  return result;
}

}  // namespace lorvex::bbshost
