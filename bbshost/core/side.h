// The host's two sides, and a key with the side it came from.
#pragma once

namespace lorvex::bbshost {

// The sysop at the local keyboard and screen; the caller at the other end.
enum class Side { sysop, caller };

struct SideKey {
  Side side;
  int key;  // a code page 437 character, or an extended key (scan code x 256)
};

}  // namespace lorvex::bbshost
