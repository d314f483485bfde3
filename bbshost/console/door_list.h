// The doors running in a log directory and in the folders one level down
// (where per-node log folders live), each asked over its console socket
// what it is doing.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/console/door_status.h"

namespace lorvex::bbshost::console {

// A door asked for its status gets this long to answer.
inline constexpr std::chrono::milliseconds kStatusWait{2000};

struct FoundDoor {
  std::filesystem::path socket;
  std::optional<DoorStatus> status;  // nullopt: it did not answer in time (busy, or an older bbshost)
  uid_t owner = 0;                   // the user its listener runs as (its file's, when it took no connection)
};

// What asking a door found.
struct DoorAnswer {
  bool listening = false;  // false: nobody listens on the socket (its door died) or it cannot be opened
  std::optional<DoorStatus> status;  // nullopt: no status came in time (busy, or an older bbshost)
  std::optional<uid_t> owner;        // the user its listener runs as, when it took the connection
};

// Why directory cannot be looked in for doors ("No such file or directory");
// nullopt when it can.
std::optional<std::string> unreadable(const std::filesystem::path& directory);

// The console sockets of hosts still running in a log directory
// (bbshost-<pid>.sock whose process exists), sorted.
std::vector<std::filesystem::path> findConsoleSockets(const std::filesystem::path& logDirectory);

// Asks the door listening at socket for its status, waiting at most wait
// for the connection and the answer together: a door that accepts nobody
// (stopped, its queue of connections full) is not answering either.
DoorAnswer askDoor(const std::filesystem::path& socket, std::chrono::milliseconds wait = kStatusWait);

// The console sockets of this user (any user's for root) whose process is
// running, in directory and in each folder directly inside it, sorted by path.
std::vector<std::filesystem::path> findDoorSockets(const std::filesystem::path& directory);

// The users whose doors run in directory and in each folder directly inside
// it, by their sockets' files, when this user may not join them (none for
// root); sorted, each once.
std::vector<uid_t> otherUsersWithDoors(const std::filesystem::path& directory);

// The doors of those sockets that listen, with what each said and whose it
// is; a stale socket is not among them, nor, but for root, a listener of
// another user.
std::vector<FoundDoor> findDoors(const std::filesystem::path& directory);

}  // namespace lorvex::bbshost::console
