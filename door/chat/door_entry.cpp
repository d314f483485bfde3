/*
 * Runs one chat from start to finish: LorvexMain builds the Door on its own stack, StartUpDoor
 * fills it, RunMainLoop handles keys until QuitFlag is set, and ShutDownDoor logs what is left and
 * shows the closing screens. The steps of the start depend on each other: the configuration comes
 * first, the random seed before the random picks, the kind of chat before the Eliza file, and the
 * drawn screen before the greeting. A start that fails cleans up after itself, so LorvexMain then
 * returns 1 without calling ShutDownDoor.
 */
#include "door/chat/door_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "ansi/cp437.h"
#include "door/abbrev/abbreviations.h"
#include "door/chat/chatter_choice.h"
#include "door/chat/main_loop.h"
#include "door/chat/side_screens.h"
#include "door/eliza/eliza.h"
#include "door/screen/chatter_def.h"
#include "door/screen/pause_pex.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"
#include "door/windows/alt_charset.h"
#include "door/windows/chat_screen.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr int kSysopKeysHook = LORVEX_HOOK_SYSOP_KEYS;
constexpr std::uint8_t kRandomStatLine = 9;

std::string upperCase(std::string text) {
  // toupper is undefined for a negative char, so each byte goes through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool startsWithDigit(const std::string& text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

// "eliza 3" and "ELIZA 3b" both count, "ELIZA x" and a lone "ELIZA" do not; the size is tested
// first because both arguments are read after it.
bool isElizaStart(const std::vector<std::string>& arguments) {
  return arguments.size() >= 2 && upperCase(arguments[0]) == "ELIZA" && startsWithDigit(arguments[1]);
}

void chooseChatKind(Door& door, const std::vector<std::string>& arguments) {
  if (isElizaStart(arguments)) {
    door.chat.SpeakerName[0] = "ELIZA";
    door.chat.ElizaMode = true;
    // atoi stops at the first non-digit and only the low byte is kept: "3b" gives 3 and "258"
    // gives 2.
    door.chat.ElizaFileNumber = static_cast<std::uint8_t>(std::atoi(arguments[1].c_str()) & 0xFF);
    return;
  }
  door.chat.SpeakerName[0] = "Sysop";
  door.chat.ElizaMode = false;
  // A chat with the sysop gets a file number too: LoadElizaFile runs for both kinds of chat, and
  // Ctrl-E can bring Eliza in later.
  door.chat.ElizaFileNumber = door.config.CtrlEEliza;
  door.host.setHostChatFlag(0);
}

void copyNameIntoEmptyAlias(Host& host) {
  auto& user = host.HostUser();
  if (userField(user.Alias, sizeof user.Alias).empty())
    setUserField(user.Alias, sizeof user.Alias, userField(user.Name, sizeof user.Name));
}

// The setting 9 draws a line from 0 to 4; another setting is taken as it is.
std::uint8_t startingStatLine(Door& door) {
  if (door.config.DefaultStatLine == kRandomStatLine) return static_cast<std::uint8_t>(door.random() % 5);
  return door.config.DefaultStatLine;
}

void greet(Door& door) {
  if (door.config.StartUpLine != 0 || door.chat.ElizaMode) typeGreeting(door);
}

void releaseTables(Door& door) {
  door.eliza = ElizaTables{};
  door.abbrevs = AbbrevTable{};
}

}  // namespace

bool StartUpDoor(Door& door, const std::vector<std::string>& arguments) {
  // On a line of its own, so that a message of a failed start stands apart.
  PrintColorCodedLine(door.host, "@X0FL@X07oading @X0FL@X07or@X0Fv@X07ex...");
  if (!LoadDoorConfig(door)) return false;
  ToggleAltCharSet(door);
  if (door.config.FreezeTime != 0) door.host.HostFreezeTime();
  door.chat.ColorMode = door.config.ColorMode;
  door.chat.FadePalette = door.config.FadeRange;
  LoadAbbreviations(door);
  // Must come before startingStatLine and startUpChatter, which may both draw a random number.
  door.env.seedRandom(static_cast<unsigned>(door.env.now()));
  chooseChatKind(door, arguments);
  LoadElizaFile(door);
  door.chat.SpeakerName[1] = "User ";
  door.windows.LocalKeysWindow = 0;
  door.windows.RemoteKeysWindow = 1;
  door.windows.CurrentWindow = 0;
  door.chat.MonologueMode = false;
  copyNameIntoEmptyAlias(door.host);
  door.chat.ChatStart = door.env.now();
  door.chat.ChatStartSteady = door.env.steadySeconds();
  door.chat.StatLineNumber = startingStatLine(door);
  appendChatHeader(door);
  door.chat.ChatterNumber = startUpChatter(door);
  if (!LoadChatterDef(door, door.chat.ChatterNumber)) {
    door.host.HostPrint("*ERROR* : LORVEX%d.CFG missing !", door.chat.ChatterNumber);
    door.host.HostLogLine(0, "Lorvex : " + chatterFilePath(door, door.chat.ChatterNumber, ".CFG") + " missing !");
    // Nothing of the chat is left behind: the caller's time runs again.
    if (door.config.FreezeTime != 0) door.host.HostUnfreezeTime();
    releaseTables(door);
    return false;
  }
  DrawChatScreen(door);
  // chooseChatKind turned ElizaMode on for such a start; if it is off by now, the chat goes on as
  // one with the sysop, and the notice waits for the drawn screen.
  if (isElizaStart(arguments) && !door.chat.ElizaMode) showElizaUnavailable(door);
  // Window 0 belongs to Eliza now, so the sysop's keys join the caller's in window 1, as in
  // switchElizaMode.
  if (door.chat.ElizaMode) door.windows.LocalKeysWindow = 1;
  greet(door);
  // The lambda holds door by reference, so the hook has to be removed before LorvexMain returns
  // and its Door is gone.
  door.host.HostInstallKeyHook(kSysopKeysHook, [&door](int key) { return SysopKeyHook(door, key); });
  cursorBack(door);
  return true;
}

namespace {

void showAfterElizaScreen(Door& door) {
  // Goes by the mode at the end of the chat: if Ctrl-E switched Eliza off before quitting, no
  // screen is shown.
  if (!door.chat.ElizaMode) return;
  if (door.host.HostShowScreenFile(door.lorvexPath() + "AFTERELZ.ANS", "") != 2) RunPausePex(door);
}

constexpr std::string_view kBannerLine =
    "@X08··──@X05──@X0D─────────@X05──@X08──·· ··──@X05──@X0D───────────────────────@X05──@X08──·· "
    "··──@X05──@X0D─────────@X05──@X08──··";

struct CreditStep {
  std::string_view text;
  std::uint32_t milliseconds;
};

// Our credit, faded in from dark grey to white and out again.
constexpr CreditStep kCreditSteps[] = {
    {"@X08Lorvex 2.1  -  split-screen chat by the Lorvex team", 50},
    {"@X07Lorvex 2.1  -  split-screen chat by the Lorvex team", 50},
    {"@X0FLorvex 2.1  -  split-screen chat by the Lorvex team", 300},
    {"@X07Lorvex 2.1  -  split-screen chat by the Lorvex team", 50},
    {"@X08Lorvex 2.1  -  split-screen chat by the Lorvex team", 50},
};

void showClosingBanner(Door& door) {
  const std::string banner = ansi::utf8ToCp437(kBannerLine);
  door.host.HostPrint("\a\f");
  PrintColorCodedLine(door.host, banner);
  PrintColorCodedLine(door.host, "  ");
  PrintColorCodedLine(door.host, banner);
  for (const auto& step : kCreditSteps) {
    // Each step prints the same 51 characters over the last ones, in columns 25 to 75, so only the
    // colour changes; the whole fade takes 500 ms.
    door.host.HostGotoXY(25, 5);
    PrintColorCoded(door.host, step.text);
    door.host.HostDelay(step.milliseconds);
  }
  door.host.HostGotoXY(1, 5);
  door.host.HostClearToEol();
}

}  // namespace

void ShutDownDoor(Door& door) {
  LogUnfinishedRows(door);
  releaseTables(door);
  // Done before the closing screens, so that the arrows and Alt-J no longer draw a status line or
  // open a shell over them.
  door.host.HostRemoveKeyHook(kSysopKeysHook);
  showAfterElizaScreen(door);
  showClosingBanner(door);
  door.host.HostUnfreezeTime();
}

int LorvexMain(Host& host, DoorEnvironment& environment, const std::vector<std::string>& arguments) {
  // A start that failed tells the host so: the BBS sees the door did not run.
  constexpr int kStartFailed = 1;
  Door door(host, environment);
  if (!StartUpDoor(door, arguments)) return kStartFailed;
  RunMainLoop(door);
  ShutDownDoor(door);
  return 0;
}

}  // namespace lorvex
