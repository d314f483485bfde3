// SysopKeyHook: the sysop's own keys that the host hands to the door.
#include "ansi/cp437.h"
#include "door/chat/side_screens.h"
#include "door/screen/status_line.h"
#include "door/state/chat_log.h"
#include "door/state/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr int kAltJ = 0x2400;
constexpr int kLeft = 0x4B00;
constexpr int kRight = 0x4D00;
constexpr std::uint8_t kLastStatLine = 4;

int shell(Door& door) {
  Host& host = door.host;
  LogLine(door, "≡ Shelling ≡"_cp437);
  ShowCallerNotice(door, 29, "@X0FP@X07lease wait... @X0FS@X07helling...");
  host.HostMenuFunction(7, "*!*N*Q*C");
  // Blank again, or the monologue notice: the caller's keys are still dropped.
  DrawCallerRow(door);
  door.useLowerColor();
  return 1;
}

void stepStatusLine(Door& door, int step) {
  auto& line = door.chat.StatLineNumber;
  if (step < 0) line = line == 0 ? kLastStatLine : static_cast<std::uint8_t>(line - 1);
  else line = line == kLastStatLine ? 0 : static_cast<std::uint8_t>(line + 1);
  if (!door.chat.SysopPromptOpen) DrawStatusLine(door, false);
}

}  // namespace

// During a sysop's prompt the hook touches neither the screen nor the
// cursor, and Alt-J is taken without a shell (1), so that the host does not
// shell out in the middle of the prompt either.
int SysopKeyHook(Door& door, int key) {
  if (door.chat.SysopPromptOpen) {
    if (key == kLeft) stepStatusLine(door, -1);
    if (key == kRight) stepStatusLine(door, +1);
    return key == kAltJ ? 1 : 0;
  }
  int result = 0;
  if (key == kAltJ) result = shell(door);
  else if (key == kLeft) stepStatusLine(door, -1);
  else if (key == kRight) stepStatusLine(door, +1);
  cursorBack(door);
  return result;
}

}  // namespace lorvex
