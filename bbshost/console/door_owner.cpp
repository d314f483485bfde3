/*
 * Turns user ids into printable names and decides whether a connected client may go on with the
 * listener it reached. listenerRefusal compares the listener's user with the expected one and
 * words any refusal through userLabel.
 */
#include "bbshost/console/door_owner.h"

#include <pwd.h>
#include <unistd.h>

#include <array>

#include "bbshost/console/console_socket.h"
#include "bbshost/console/door_table.h"

namespace lorvex::bbshost::console {

std::optional<std::string> userName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  // A user without an entry returns 0 but leaves found null, so both are tested.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
  return terminalSafe(found->pw_name);
}

std::string userLabel(uid_t uid) {
  const std::string number = "uid " + std::to_string(uid);
  const auto name = userName(uid);
  return name ? "user " + *name + " (" + number + ")" : number;
}

std::optional<std::string> listenerRefusal(int fd, std::optional<uid_t> owner) {
  const auto listener = peerUser(fd);
  if (!listener) return "cannot tell which user listens there";
  const uid_t self = ::geteuid();
  // A given owner must match exactly, even for root: owner 1001 and listener 1002 is refused.
  if (owner ? *listener == *owner : (*listener == self || self == 0)) return std::nullopt;
  const std::string listening = "the program listening there runs as " + userLabel(*listener);
  const uid_t wanted = owner.value_or(self);
  if (wanted == self) return listening + ", not as you: it is not your door";
  return listening + ", not as " + userLabel(wanted) + ", whose door was found there";
}

}  // namespace lorvex::bbshost::console
