// The chatter's clock: hours, a colon in its own colour, minutes.
#include "door/screen/chat_screen_parts.h"
#include "door/screen/screen_output.h"
#include "door/state/door.h"

namespace lorvex {

// A ClockColumn of 0: the chatter has no clock. The colon is written over
// the blank between hours and minutes and its colour stays the current one.
void DrawClock(Door& door) {
  const ChatterDef& def = door.chatter;
  if (def.ClockColumn == 0) return;
  const std::tm local = door.env.localTime(door.env.now());
  door.host.HostGotoXY(def.ClockColumn, def.ClockRow);
  door.useAttribute(def.ClockColor);
  door.host.HostPrint("%02d %02d", local.tm_hour, local.tm_min);
  door.host.HostGotoXY(def.ClockColumn + 2, def.ClockRow);
  door.useAttribute(def.ColonColor);
  door.host.HostPutChar(':');
}

}  // namespace lorvex
