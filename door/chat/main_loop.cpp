#include "door/chat/main_loop.h"

#include <string>

#include "door/abbrev/abbreviations.h"
#include "door/chat/chatter_choice.h"
#include "door/chat/side_screens.h"
#include "door/eliza/eliza.h"
#include "door/screen/status_line.h"
#include "door/state/door.h"
#include "door/windows/alt_charset.h"
#include "door/windows/chat_screen.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

enum Key : std::uint8_t {
  kCtrlA = 1,
  kCtrlE = 5,
  kCtrlF = 6,
  kCtrlG = 7,
  kBackspace = 8,
  kTab = 9,
  kCtrlL = 12,
  kEnter = 13,
  kCtrlO = 15,
  kCtrlP = 16,
  kCtrlQ = 17,
  kCtrlR = 18,
  kCtrlS = 19,
  kCtrlT = 20,
  kCtrlW = 23,
  kCtrlX = 24,
  kEscape = 27,
  kSpace = 32,
};

// Ctrl-A, Ctrl-F and Ctrl-P: the sysop always, the caller with UserTypingMode.
bool mayChangeLook(const Door& door, bool fromCaller) {
  return !fromCaller || door.config.UserTypingMode != 0;
}

bool mayRing(const Door& door, bool fromCaller) {
  return fromCaller ? door.config.UserCtrlG != 0 : door.config.SysopCtrlG != 0;
}

bool mayQuit(const Door& door, bool fromCaller) {
  if (!fromCaller) return true;
  return door.config.UserESC != 0 || (door.config.ElizaESC != 0 && door.chat.ElizaMode);
}

void carryOutLookKey(Door& door, std::uint8_t key) {
  switch (key) {
    case kCtrlA:
      ToggleAltCharSet(door);
      break;
    case kCtrlF:
      door.chat.ColorMode = static_cast<std::uint8_t>((door.chat.ColorMode + 1) % 4);
      break;
    default:
      door.chat.FadePalette = static_cast<std::uint8_t>((door.chat.FadePalette + 1) % 8);
      break;
  }
}

// The sysop's own commands; the caller's are ignored.
void carryOutSysopCommand(Door& door, std::uint8_t key) {
  switch (key) {
    case kCtrlE:
      if (!door.chat.ElizaMode && !elizaCanAnswer(door)) {
        showElizaUnavailable(door);
        break;
      }
      switchElizaMode(door);
      DrawStatusLine(door, false);
      break;
    case kCtrlQ:
      ChangeChatter(door);
      break;
    case kCtrlS:
      SwitchWindows(door);
      break;
    case kCtrlT:
      door.config.Logging = door.config.Logging != 0 ? 0 : 1;
      DrawStatusLine(door, false);
      break;
    default:
      XtraMenu(door);
      break;
  }
  cursorBack(door);
}

// Keys that both sides may use and that leave the cursor elsewhere.
void carryOutSharedCommand(Door& door, std::uint8_t key) {
  switch (key) {
    case kCtrlL:
      AbbreviationScreen(door);
      break;
    case kCtrlO:
      ShowHelp(door);
      break;
    case kCtrlR:
      RedrawChatScreen(door);
      break;
    default:
      ClearWindow(door);
      break;
  }
  cursorBack(door);
}

// Enter ends the line; while Eliza listens she answers it at once, before the
// next key is read.
void typeEnter(Door& door) {
  const std::string line = TypeEnter(door);
  if (elizaListens(door)) ElizaAnswer(door, line);
}

void carryOut(Door& door, std::uint8_t key, bool fromCaller) {
  switch (key) {
    case kCtrlA:
    case kCtrlF:
    case kCtrlP:
      if (mayChangeLook(door, fromCaller)) carryOutLookKey(door, key);
      return;
    case kCtrlG:
      if (mayRing(door, fromCaller)) door.host.HostPutChar(kCtrlG);
      return;
    case kBackspace:
      TypeBackspace(door);
      return;
    case kTab:
      for (int i = 0; i < 4; ++i) TypeSpace(door);
      return;
    case kEnter:
      typeEnter(door);
      return;
    case kCtrlE:
    case kCtrlQ:
    case kCtrlS:
    case kCtrlT:
    case kCtrlX:
      if (!fromCaller) carryOutSysopCommand(door, key);
      return;
    case kCtrlL:
    case kCtrlO:
    case kCtrlR:
    case kCtrlW:
      carryOutSharedCommand(door, key);
      return;
    case kEscape:
      if (mayQuit(door, fromCaller)) door.chat.QuitFlag = true;
      return;
    case kSpace:
      TypeSpace(door);
      return;
    default:
      if (key > kSpace) TypeChar(door, key);
      return;
  }
}

// Reads the next key the loop should handle; in monologue mode the caller's
// keys are dropped before anything looks at them.
bool readKey(Door& door) {
  for (;;) {
    door.chat.LastKey = static_cast<std::uint8_t>(door.host.HostGetKey() & 0xFF);
    const bool fromCaller = door.host.HostKeyWasRemote();
    if (!(door.chat.MonologueMode && fromCaller)) return fromCaller;
  }
}

}  // namespace

void switchElizaMode(Door& door) {
  auto& windows = door.windows;
  // The sysop's window changes hands: the row typed so far is logged under
  // the name of who typed it, and the other starts on a fresh row.
  finishRow(door, 0);
  door.chat.ElizaMode = !door.chat.ElizaMode;
  windows.LocalKeysWindow = door.chat.ElizaMode ? 1 : 0;
  windows.RemoteKeysWindow = 1;
  door.chat.SpeakerName[0] = door.chat.ElizaMode ? "ELIZA" : "Sysop";
}

void RunMainLoop(Door& door) {
  while (!door.chat.QuitFlag) {
    const std::uint8_t previousWindow = door.windows.CurrentWindow;
    const bool fromCaller = readKey(door);
    door.windows.CurrentWindow = fromCaller ? door.windows.RemoteKeysWindow : door.windows.LocalKeysWindow;
    if (door.windows.CurrentWindow != previousWindow) cursorBack(door);
    door.windows.Retyping = false;
    carryOut(door, door.chat.LastKey, fromCaller);
  }
}

}  // namespace lorvex
