#include "bbshost/caller/caller_keys.h"

#include <algorithm>
#include <string_view>

#include "ansi/cp437.h"

namespace lorvex::bbshost {
namespace {

bool isEightBit(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

std::string typedBytes(std::string bytes, CallerKeys keys, ansi::Charset charset) {
  if (keys != CallerKeys::cp437 || charset != ansi::Charset::cp437 || std::ranges::none_of(bytes, isEightBit)) {
    return bytes;
  }
  std::string read;
  for (const char c : bytes) {
    // Controls stay as they are: CR is Enter, not the glyph ♪.
    if (isEightBit(c)) read += ansi::cp437ToUtf8(std::string_view(&c, 1));
    else read.push_back(c);
  }
  return read;
}

}  // namespace lorvex::bbshost
