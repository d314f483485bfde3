// Whether Eliza has anything to say, and telling the sysop when she has not.
#include <filesystem>

#include "door/eliza/eliza.h"
#include "door/eliza/eliza_file.h"
#include "door/state/status_notice.h"
#include "door/state/door.h"

namespace lorvex {

bool elizaCanAnswer(const Door& door) {
  return !door.eliza.Keywords.empty() || !door.eliza.DefaultReplies.empty();
}

std::string elizaProblem(const Door& door, const std::string& fileName) {
  if (door.eliza.FileRead) return fileName + " holds no keywords";
  std::error_code error;
  if (std::filesystem::exists(elizaFilePath(door), error)) return fileName + " cannot be read";
  return fileName + " is missing";
}

void showElizaUnavailable(Door& door) {
  const std::string name = "LORVEX.EL" + std::to_string(door.chat.ElizaFileNumber);
  ShowStatusNotice(door, elizaProblem(door, name) + " - Eliza stays off");
}

}  // namespace lorvex
