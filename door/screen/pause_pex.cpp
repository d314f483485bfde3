#include "door/screen/pause_pex.h"

#include "door/state/door.h"

namespace lorvex {

void RunPausePex(Door& door) {
  door.host.HostMenuFunction(60, configText(door.config.EnterPEX));
  while (door.host.HostPollKey() != 0) {
  }
}

}  // namespace lorvex
