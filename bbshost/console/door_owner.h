// Whose a door is: the user its console socket's listener runs as, as the
// kernel tells it (SO_PEERCRED). The socket file says nothing sure: whoever
// may write the log directory can put a socket of their own in its place.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace lorvex::bbshost::console {

// "bbs"; nullopt for a user with no name.
std::optional<std::string> userName(uid_t uid);
// "user bbs (uid 1001)", or "uid 1001" for a user with no name.
std::string userLabel(uid_t uid);

// Why the client connected on fd must not join the door there; nullopt
// when it may. The door must be owner's; with no owner, this user's own,
// or any user's for root (who named the socket).
std::optional<std::string> listenerRefusal(int fd, std::optional<uid_t> owner);

}  // namespace lorvex::bbshost::console
