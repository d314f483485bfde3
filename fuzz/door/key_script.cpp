/*
 * One pass turns the bytes into keys, carrying the current typist along; no input is refused, and
 * a command cut short adds nothing.
 */
#include "fuzz/door/key_script.h"

namespace lorvex::fuzzing {

std::vector<ScriptedKey> keyScript(std::string_view bytes) {
  std::vector<ScriptedKey> keys;
  KeyOrigin origin = KeyOrigin::kSysop;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte != 0xFF) {
      keys.push_back({origin, byte});
      continue;
    }
    if (++i == bytes.size()) break;
    switch (bytes[i]) {
      case 'S': origin = KeyOrigin::kSysop; break;
      case 'C': origin = KeyOrigin::kCaller; break;
      case 'P': keys.push_back({KeyOrigin::kSysop, kPauseMark}); break;
      case '\xFF': keys.push_back({origin, 0xFF}); break;
      case 'X':
        // Scan code 0x3B becomes 0x3B00; the key is the sysop's even while the caller types, and
        // origin stays unchanged.
        if (++i < bytes.size()) keys.push_back({KeyOrigin::kSysop, static_cast<unsigned char>(bytes[i]) * 256});
        break;
      default: break;
    }
  }
  return keys;
}

}  // namespace lorvex::fuzzing
