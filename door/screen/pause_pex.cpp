#include "door/screen/pause_pex.h"

#include "door/state/door.h"

namespace lorvex {

// Without an EnterPEX setting the bundled enterpex pauses: a screen the door
// replaced at once could not be read.
void RunPausePex(Door& door) {
  const std::string configured = configText(door.config.EnterPEX);
  door.host.HostMenuFunction(60, configured.empty() ? "enterpex" : configured);
  while (door.host.HostPollKey() != 0) {
  }
}

}  // namespace lorvex
