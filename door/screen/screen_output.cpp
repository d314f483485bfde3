#include "door/screen/screen_output.h"

#include "door/state/door.h"

namespace lorvex {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBullet = 0xF9;  // "∙", as a CP437 terminal is sent the bell's "•" too

}  // namespace

// The host rings the bell for byte 7 and paints nothing, which would also
// leave what follows one column left of where it belongs.
std::uint8_t glyphToSend(std::uint8_t byte) { return byte == kBell ? kBullet : byte; }

void putGlyphs(Host& host, std::string_view text) {
  for (const char c : text) host.HostPutChar(glyphToSend(static_cast<std::uint8_t>(c)));
}

}  // namespace lorvex
