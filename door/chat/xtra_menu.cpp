// XtraMenu: the sysop's extra menu on row 24.
#include "ansi/cp437.h"
#include "door/chat/side_screens.h"
#include "door/screen/pause_pex.h"
#include "door/screen/status_line.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"
#include "door/state/sysop_prompt.h"
#include "door/windows/chat_screen.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr std::uint8_t kFieldAttribute = 0x1E;

// Sent before showMenu turns the remote output off.
void tellCallerToWait(Door& door) { ShowCallerNotice(door, 30, "@X0FP@X07lease wait a moment..."); }

void showMenu(Door& door) {
  Host& host = door.host;
  // The menu is for the sysop alone. The output stays off until a choice has something to show the
  // caller, or until XtraMenu ends.
  host.HostRemoteOutput(false);
  host.HostGotoXY(1, 24);
  host.HostSetColor(door.config.StatHighColor);
  host.HostPrint(" Xtra Menu ");
  PrintColorCoded(host,
                  "@X07  @X7F▌@X70S@X78▐@X0F S@X07how   @X7F▌@X70D@X78▐@X0F D@X07ownload   @X7F▌@X70U@X78▐@X0F "
                  "U@X07pload   @X7F▌@X70R@X78▐@X0F R@X07un PEX   @X7F▌@X70M@X78▐@X0F M@X07onologue"_cp437);
}

// A key from the caller is dropped and the wait starts again. Enter and Esc are in the set so that
// the sysop can leave without choosing.
std::uint8_t waitForSysopChoice(Host& host) {
  for (;;) {
    const int key = host.HostWaitForKeys("SDURM\r\x1b");
    if (!host.HostKeyWasRemote()) return static_cast<std::uint8_t>(key & 0xFF);
  }
}

void prepareRow(Host& host) {
  host.HostGotoXY(1, 24);
  host.HostSetColor(7);
  host.HostClearToEol();
  host.HostGotoXY(1, 24);
}

// The column is the one after the visible prompt: "File : " takes 7 characters, so its field
// starts at 8. Colour codes do not count. Esc and Enter on an empty field both return an empty
// string.
std::string askName(Door& door, std::string_view prompt, int column, int width) {
  const SysopPrompt open(door);
  prepareRow(door.host);
  PrintColorCoded(door.host, prompt);
  std::string answer;
  EditField(door, column, 24, answer, width, kFieldAttribute, true);
  return answer;
}

void showFile(Door& door) {
  const std::string name = askName(door, "@X0FF@X07ile @X0F: @X0E", 8, 70);
  LogLine(door, "≡ Xtra Menu : Viewing file "_cp437 + name + " \xF0");
  // Turned on only after the name is typed: the caller sees the file but not the prompt.
  door.host.HostRemoteOutput(true);
  door.host.HostPrint("\a\f");
  door.host.HostMenuFunction(39, name);
  door.host.HostPrint("\n");
  RunPausePex(door);
}

// True when the chat screen is to be drawn again afterwards.
bool download(Door& door) {
  door.host.HostRemoteOutput(true);
  LogLine(door, "≡ Xtra Menu : Downloading files ≡"_cp437);
  door.host.HostPrint("\a\f");
  PrintColorCoded(door.host, "@X0FA@X07utomatically exit @X0FL@X07or@X0Fv@X07ex after download ");
  const bool leave = door.host.HostAskYesNo(false);
  // With yes, the main loop ends once the menu returns, so the result is false and the chat screen
  // is not drawn again; with no, the chat goes on and needs the redraw.
  door.chat.QuitFlag = leave;
  door.host.HostMenuFunction(32, "/A /I /T");
  return !leave;
}

void upload(Door& door) {
  const std::string path = askName(door, "@X0FP@X07ath to upload to @X0F: ", 21, 59);
  LogLine(door, "≡ Xtra Menu : Uploading to '"_cp437 + path + "'");
  door.host.HostRemoteOutput(true);
  door.host.HostMenuFunction(33, path);
}

void runPex(Door& door) {
  const std::string name = askName(door, "@X0FF@X07ile @X0F: @X0E", 8, 70);
  LogLine(door, "≡ Xtra Menu : Running PEX "_cp437 + name + " \xF0");
  door.host.HostRemoteOutput(true);
  door.host.HostPrint("\a\f");
  door.host.HostMenuFunction(60, name);
}

void switchMonologue(Door& door) {
  // While this is on, readKey in the main loop throws the caller's keys away.
  door.chat.MonologueMode = !door.chat.MonologueMode;
  LogLine(door, door.chat.MonologueMode ? "≡ Xtra menu : Monologue mode turned on ≡"_cp437
                                        : "≡ Xtra menu : Monologue mode turned off ≡"_cp437);
  DrawStatusLine(door, true);
}

// Carries out the choice; true when it calls for a full redraw.
bool carryOut(Door& door, std::uint8_t choice) {
  switch (choice) {
    case 'S':
      showFile(door);
      return true;
    case 'D':
      return download(door);
    case 'U':
      upload(door);
      return true;
    case 'R':
      runPex(door);
      return true;
    case 'M':
      switchMonologue(door);
      return false;
    // Enter and Esc end here: nothing but the menu row was touched, so the status line is enough.
    default:
      DrawStatusLine(door, true);
      return false;
  }
}

// The menu and what its choice shows hold row 24 until the chat screen is back.
bool runMenu(Door& door) {
  // The guard lives until carryOut has returned, so during the whole choice SysopKeyHook changes
  // the number of the status line without drawing it, and Alt-J opens no shell.
  const SysopPrompt open(door);
  showMenu(door);
  return carryOut(door, waitForSysopChoice(door.host));
}

}  // namespace

void XtraMenu(Door& door) {
  tellCallerToWait(door);
  const bool redraw = runMenu(door);
  // Monologue, Enter and Esc leave the output off, so it is turned on here for every choice, and
  // before the redraw, which the caller needs as well.
  door.host.HostRemoteOutput(true);
  door.useLowerColor();
  if (redraw) RedrawChatScreen(door);
}

}  // namespace lorvex
