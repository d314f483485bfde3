/*
 * Flips AltCharSetState and rebuilds OutputCharMap to match, from the config's two letter tables
 * when switching on.
 */
#include "door/windows/alt_charset.h"

#include "door/state/door.h"

namespace lorvex {

void ToggleAltCharSet(Door& door) {
  auto& map = door.chat.OutputCharMap;
  // Resetting first serves both directions: switching off needs nothing more.
  map = identityCharMap();
  if (door.config.AltCharSetState != 0) {
    door.config.AltCharSetState = 0;
    return;
  }
  door.config.AltCharSetState = 1;
  for (std::size_t k = 0; k < 26; ++k) {
    map['A' + k] = static_cast<std::uint8_t>(door.config.AltUpperCase[k]);
    map['a' + k] = static_cast<std::uint8_t>(door.config.AltLowerCase[k]);
  }
}

}  // namespace lorvex
