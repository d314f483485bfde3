#include "door/screen/screen_output.h"

#include "door/state/door.h"

namespace lorvex {

void putGlyphs(Host& host, std::string_view text) {
  for (const char c : text) host.HostPutChar(static_cast<std::uint8_t>(c));
}

}  // namespace lorvex
