// LORVEX.LOG, the conversation log: CR LF lines, opened and closed for every line.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

struct Door;

// What the door knows of the log being written. When a line cannot be, the
// sysop is told once (and once more each time it fails again after taking
// lines again): in the host log, and on the status row at once where
// the row is the door's, then again at the next drawing of the whole chat
// screen (the chat header comes before the screen, a full-screen display
// may follow a line).
// Lines that could not be written are counted, and when the log takes
// lines again (space freed, the directory made again) a line of its own
// there, and the host log, say how many are missing.
struct ChatLogState {
  bool troubleTold = false;
  std::string pendingNotice;
  int linesLost = 0;  // since the last line that reached the log
};

// "%s : %s" with the current window's speaker, while logging is on.
void LogLine(Door& door, std::string_view text);
// The chat header, written at every start whatever the Logging setting.
void appendChatHeader(Door& door);
std::string chatLogPath(const Door& door);
// Shows the notice that the log cannot be written, when one is waiting, on
// the sysop's status row; it waits no more.
void ShowPendingLogNotice(Door& door);

}  // namespace lorvex
