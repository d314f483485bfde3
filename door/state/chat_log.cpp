#include "door/state/chat_log.h"

#include <algorithm>
#include <cstring>

#include "ansi/cp437.h"
#include "door/state/door.h"
#include "door/state/status_notice.h"
#include "door/state/terminal_safe_text.h"
#include "files/log_open.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

std::string dosLines(const std::string& text) {
  std::string dos;
  dos.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

// Once a run: the host log, and the sysop's status row at once when it is
// the door's to draw on; the notice also waits for the next drawing of the
// whole chat screen, so that a full-screen display (help, a redraw) that
// follows the line does not take it away unseen.
void tellTrouble(Door& door, int error, bool statusRowReady) {
  if (door.chatLog.troubleTold) return;
  door.chatLog.troubleTold = true;
  const std::string why = std::strerror(error);
  door.host.HostLogLine(0, "Lorvex : " + chatLogPath(door) + " cannot be written: " + why + " - the chat is not logged");
  door.chatLog.pendingNotice = "LORVEX.LOG cannot be written: " + why;
  if (statusRowReady && !door.chat.SysopPromptOpen) ShowStatusNotice(door, door.chatLog.pendingNotice);
}

std::string linesText(int count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); }

// In the log's own words, where the missing lines would stand; the door's
// note, not Eliza's, whoever types in the sysop's window.
std::string gapLine(const Door& door) {
  if (door.chatLog.linesLost == 0) return "";
  return "Sysop : \xF0 " + linesText(door.chatLog.linesLost) +
         " of the chat could not be logged here \xF0\n";
}

// A log that fails again after this is told of again: the last word on it
// must not be that it is written.
void tellWrittenAgain(Door& door) {
  if (door.chatLog.linesLost == 0) return;
  door.host.HostLogLine(0, "Lorvex : " + chatLogPath(door) + " written again, " + linesText(door.chatLog.linesLost) +
                               " of the chat not logged");
  door.chatLog.linesLost = 0;
  door.chatLog.troubleTold = false;
}

// Appends the text with DOS line ends; the log is opened and closed for every
// line so that nothing is lost when the door is stopped.
void appendToLog(Door& door, const std::string& text, bool statusRowReady) {
  const int error = files::appendToLog(chatLogPath(door), withoutTerminalControls(dosLines(gapLine(door) + text)));
  if (error == 0) return tellWrittenAgain(door);
  door.chatLog.linesLost += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  tellTrouble(door, error, statusRowReady);
}

std::string ruleLine() {
  std::string rule = "· · ──-────"_cp437;
  rule.append(56, '\xCD');
  rule += "────-──- · ·"_cp437;
  return rule;
}

}  // namespace

std::string chatLogPath(const Door& door) { return door.host.HostLogDir() + "LORVEX.LOG"; }

void LogLine(Door& door, std::string_view text) {
  if (door.config.Logging == 0) return;
  const auto& speaker = door.chat.SpeakerName[door.windows.CurrentWindow & 1u];
  appendToLog(door, speaker + " : " + std::string(text) + "\n", true);
}

void appendChatHeader(Door& door) {
  const auto& user = door.host.HostUser();
  const std::time_t start = door.chat.ChatStart;
  const std::tm local = door.env.localTime(start);
  char when[32] = {};
  asctime_r(&local, when);  // ctime(): 24 characters and its own line end
  const std::string rule = ruleLine();
  appendToLog(door,
              rule + "\n Chat with " + userField(user.Name, sizeof user.Name) + " (" +
                  userField(user.Alias, sizeof user.Alias) + ") at " + when + rule + "\n",
              false);  // the chat screen is drawn after it
}

void ShowPendingLogNotice(Door& door) {
  if (door.chatLog.pendingNotice.empty()) return;
  ShowStatusNotice(door, door.chatLog.pendingNotice);
  door.chatLog.pendingNotice.clear();
}

}  // namespace lorvex
