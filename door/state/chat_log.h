// LORVEX.LOG, the conversation log: CR LF lines, opened and closed for every line.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

struct Door;

// "%s : %s" with the current window's speaker, while logging is on.
void LogLine(Door& door, std::string_view text);
// The chat header, written at every start whatever the Logging setting.
void appendChatHeader(Door& door);
std::string chatLogPath(const Door& door);

}  // namespace lorvex
