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

}  // namespace lorvex::bbshost
