// The chat screen: the chatter's picture with the windows' text, the status
// line, the names and the clock on it.
#include "door/windows/chat_screen.h"

#include "ansi/cp437.h"
#include "door/screen/chat_screen_parts.h"
#include "door/screen/chatter_def.h"
#include "door/screen/status_line.h"
#include "door/state/chat_log.h"
#include "door/state/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

// Clear both screens, show the picture (a missing one leaves them blank) and
// take the chatter's base colour.
void drawPicture(Door& door) {
  door.host.HostPrint("\a\f");
  door.host.HostShowScreenFile(chatterFilePath(door, door.chat.ChatterNumber, ".ANS"), "");
  door.useLowerColor();
}

// The rows the engine keeps for the window: those of a rectangle outside the
// screen are held to it by the engine, and drawn where it holds them.
void redrawWindowRows(Door& door, std::uint8_t index) {
  const ChatterRect rect = windowRect(door, index);
  const ChatWindow& window = door.windows.Windows[index];
  door.windows.CurrentWindow = index;  // PrintColored fades with this window's step
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    door.host.HostGotoXY(rect.Left, row);
    PrintColored(door, window.RowText[static_cast<std::size_t>(row)]);
  }
}

// Printing the rows again moves the fade steps; the typing state is put back.
void redrawWindows(Door& door) {
  WindowEngine& engine = door.windows;
  const std::uint8_t current = engine.CurrentWindow;
  const std::uint8_t fadeSteps[2] = {engine.Windows[0].FadeStep, engine.Windows[1].FadeStep};
  redrawWindowRows(door, 0);
  redrawWindowRows(door, 1);
  engine.Windows[0].FadeStep = fadeSteps[0];
  engine.Windows[1].FadeStep = fadeSteps[1];
  engine.CurrentWindow = current;
}

void drawOverlays(Door& door) {
  DrawStatusLine(door, true);
  DrawNames(door);
  DrawClock(door);
  door.useLowerColor();
}

}  // namespace

void DrawChatScreen(Door& door) {
  drawPicture(door);
  ResetWindows(door);
  drawOverlays(door);
}

// Everything typed so far, coloured again by the colour mode; the cursor is
// left where the drawing ended.
void RedrawChatScreen(Door& door) {
  door.windows.Retyping = true;
  LogLine(door, "≡ Redrawing screen ≡"_cp437);
  drawPicture(door);
  redrawWindows(door);
  drawOverlays(door);
  door.windows.Retyping = false;
}

}  // namespace lorvex
