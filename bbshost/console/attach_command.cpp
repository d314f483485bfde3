#include "bbshost/console/attach_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "bbshost/console/door_owner.h"
#include "bbshost/console/door_table.h"

namespace lorvex::bbshost::console {
namespace {

// The answer to "which door" is a number; a longer line is not one.
constexpr std::size_t kLongestChoice = 16;

void say(const AttachTerminal& terminal, std::string_view text) {
  [[maybe_unused]] const ssize_t written = ::write(terminal.messages, text.data(), text.size());
}

// A line typed at the terminal, in its own (cooked) mode; nullopt at the end of input.
std::optional<std::string> readLine(int fd) {
  std::string line;
  char byte = 0;
  for (;;) {
    const ssize_t count = ::read(fd, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return line.empty() ? std::nullopt : std::optional(line);
    if (byte == '\n' || byte == '\r') return line;
    if (line.size() < kLongestChoice) line.push_back(byte);
  }
}

std::string unreadableLine(const std::filesystem::path& directory, const std::string& why) {
  return "bbshost: cannot read the directory " + directory.string() + ": " + why + "\n";
}

// "No door is running in DIR or in the folders in it.", or, where only other
// users' doors run there, that none is this user's, whose they are, and how to
// ask as that user (a door's console is its user's alone).
std::string noDoorLine(const std::string& no, const std::filesystem::path& directory, const std::string& command) {
  const std::string where = directory.string() + " or in the folders in it";
  const auto users = otherUsersWithDoors(directory);
  if (users.empty()) return no + " door is running in " + where + ".\n";
  std::string whose;
  for (const uid_t user : users) whose += (whose.empty() ? "" : ", ") + userLabel(user);
  const std::string as = userName(users.front()).value_or("'#" + std::to_string(users.front()) + "'");
  return no + " door of yours is running in " + where + "; the doors there run as " + whose +
         ". Run it as that user, for example: sudo -u " + as + " bbshost " + command + " " + directory.string() + "\n";
}

// What the list of doors to choose from is headed with.
std::string heading(const std::vector<FoundDoor>& doors) {
  if (doors.size() > 1) return "bbshost: " + std::to_string(doors.size()) + " doors are running:\n";
  return "bbshost: the one door running there runs as " + userLabel(doors.front().owner) + ", not as you:\n";
}

std::string question(const std::vector<FoundDoor>& doors) {
  if (doors.size() == 1) return "Attach to it (1, Enter for none)? ";
  return "Attach to which (1-" + std::to_string(doors.size()) + ", Enter for none)? ";
}

// The door the user picks from the list; nullopt for none.
std::optional<std::size_t> askWhich(const std::vector<FoundDoor>& doors, const AttachTerminal& terminal) {
  say(terminal, heading(doors) + doorTable(doors, true));
  say(terminal, question(doors));
  const auto line = readLine(terminal.input);
  if (!line) say(terminal, "\n");
  const std::string_view text = line ? std::string_view(*line) : std::string_view();
  std::size_t choice = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), choice);
  if (error != std::errc() || end != text.data() + text.size() || choice < 1 || choice > doors.size()) {
    return std::nullopt;
  }
  return choice - 1;
}

// One door of this user's own is joined at once. Root may find the doors of
// other users too, and joins one of those only when it is chosen, never
// because it happens to be the only one there.
int attachToOne(const std::filesystem::path& directory, AttachMode mode, const AttachTerminal& terminal) {
  if (const auto why = unreadable(directory)) {
    say(terminal, unreadableLine(directory, *why));
    return 1;
  }
  const auto doors = findDoors(directory);
  if (doors.empty()) {
    say(terminal, noDoorLine("bbshost: no", directory, "attach"));
    return 1;
  }
  const bool onlyOwn = doors.size() == 1 && doors.front().owner == ::geteuid();
  const auto chosen = onlyOwn ? std::optional<std::size_t>(0) : askWhich(doors, terminal);
  if (!chosen) {
    say(terminal, "bbshost: no door chosen\n");
    return 1;
  }
  // The user it was found to be, so that a socket put in its place meanwhile is not joined.
  return runAttachClient(doors[*chosen].socket, terminal, mode, doors[*chosen].owner);
}

}  // namespace

int attachCommand(const std::filesystem::path& target, AttachMode mode, const AttachTerminal& terminal) {
  std::error_code error;
  if (std::filesystem::is_directory(target, error)) return attachToOne(target, mode, terminal);
  return runAttachClient(target, terminal, mode);
}

int listCommand(const std::filesystem::path& directory, std::ostream& out, std::ostream& errors) {
  if (const auto why = unreadable(directory)) {
    errors << unreadableLine(directory, *why);
    return 1;
  }
  const auto doors = findDoors(directory);
  if (doors.empty()) {
    out << noDoorLine("No", directory, "list");
  } else {
    out << doorTable(doors, false);
  }
  return 0;
}

}  // namespace lorvex::bbshost::console
