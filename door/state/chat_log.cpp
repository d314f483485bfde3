#include "door/state/chat_log.h"

#include <cstdio>
#include <memory>

#include "ansi/cp437.h"
#include "door/state/door.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Appends the text with DOS line ends; the log is opened and closed for every
// line so that nothing is lost when the door is stopped.
void appendToLog(const Door& door, const std::string& text) {
  File log(std::fopen(chatLogPath(door).c_str(), "ab"));
  if (!log) return;
  std::string dos;
  dos.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  std::fwrite(dos.data(), 1, dos.size(), log.get());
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
  appendToLog(door, speaker + " : " + std::string(text) + "\n");
}

void appendChatHeader(Door& door) {
  const auto& user = door.host.HostUser();
  const std::time_t start = door.chat.ChatStart;
  const std::tm local = door.env.localTime(start);
  char when[32] = {};
  asctime_r(&local, when);  // ctime(): 24 characters and its own line end
  const std::string rule = ruleLine();
  appendToLog(door, rule + "\n Chat with " + userField(user.Name, sizeof user.Name) + " (" +
                        userField(user.Alias, sizeof user.Alias) + ") at " + when + rule + "\n");
}

}  // namespace lorvex
