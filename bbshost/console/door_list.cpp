/*
 * Finds console sockets by file name, leaves out those whose process is gone, and can ask the rest
 * for their status. consoleSocketsIn gathers the candidates from a directory and its direct
 * subfolders; findDoorSockets and otherUsersWithDoors divide them by the owner of the socket file.
 * findDoors asks each one through askDoor, which connects, greets and reads one line, then judges
 * the owner again by the user the listener runs as. Nothing is kept between calls, so a result is
 * a snapshot.
 */
#include "bbshost/console/door_list.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/console_socket.h"

namespace lorvex::bbshost::console {
namespace {

constexpr std::string_view kPrefix = "bbshost-";
constexpr std::string_view kSuffix = ".sock";
// A status line is short; a longer answer is not one.
constexpr std::size_t kLongestAnswer = 1024;

// "bbshost-123.sock" gives 123; "bbshost-.sock" and "bbshost-12x.sock" give nullopt. Prefix and
// suffix cannot overlap in a name, so the length passed to substr does not wrap.
std::optional<pid_t> pidOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // Zero and negative numbers are refused because kill() takes them for groups of processes, not
  // for one.
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// another user.
bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Without MSG_NOSIGNAL a door that hung up would end this program with SIGPIPE. A partial send
// counts as failure.
bool sendLine(int fd, const std::string& line) {
  return ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

// The first line that comes, waiting at most until the deadline; nullopt
// when none came whole.
std::optional<std::string> readLine(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  while (line.size() < kLongestAnswer) {
    using std::chrono::milliseconds;
    // Worked out anew for each byte, so a door that trickles its answer cannot stretch the wait.
    // Below, it is held at 0 or more, as poll() takes a negative timeout for no limit.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd descriptor{fd, POLLIN, 0};
    const int ready = ::poll(&descriptor, 1, static_cast<int>(std::max<milliseconds::rep>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char byte = 0;
    if (::recv(fd, &byte, 1, 0) != 1) return std::nullopt;
    if (byte == '\n') return line;
    line.push_back(byte);
  }
  return std::nullopt;
}

// A door of this user's, or any door for root: the ones that let this user in.
bool mayAttach(std::optional<uid_t> owner) { return owner && (*owner == ::geteuid() || ::geteuid() == 0); }

// lstat does not follow a symbolic link: the owner is that of the link itself.
std::optional<uid_t> fileOwner(const std::filesystem::path& socket) {
  struct stat status {};
  return ::lstat(socket.c_str(), &status) == 0 ? std::optional<uid_t>(status.st_uid) : std::nullopt;
}

// The console sockets of running hosts in directory and in each folder
// directly inside it (per-node log folders), whoever's they are, sorted.
std::vector<std::filesystem::path> consoleSocketsIn(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> sockets = findConsoleSockets(directory);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (!entry.is_directory(error)) continue;
    for (auto& socket : findConsoleSockets(entry.path())) sockets.push_back(std::move(socket));
  }
  // Each folder's list came sorted, but the joined list is not.
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

}  // namespace

// The searches here give an empty list for a directory they cannot open; this tells that case from
// one without doors.
std::optional<std::string> unreadable(const std::filesystem::path& directory) {
  std::error_code error;
  const std::filesystem::directory_iterator entries(directory, error);
  return error ? std::optional<std::string>(error.message()) : std::nullopt;
}

std::vector<std::filesystem::path> findConsoleSockets(const std::filesystem::path& logDirectory) {
  std::vector<std::filesystem::path> sockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(logDirectory, error)) {
    const auto pid = pidOf(entry.path().filename().native());
    if (pid && entry.is_socket(error) && running(*pid)) sockets.push_back(entry.path());
  }
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

DoorAnswer askDoor(const std::filesystem::path& socket, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool busy = false;
  std::string problem;
  // With no connection, what this call left in busy becomes the answer's listening; the text in
  // problem is dropped.
  const FileDescriptor fd = connectToConsoleBy(socket, deadline, busy, problem);
  if (!fd.valid()) return {busy, std::nullopt, std::nullopt};
  if (!sendLine(fd.get(), greetingLine(ansi::Charset::utf8, ConsoleRole::status))) return {};
  const auto line = readLine(fd.get(), deadline);
  return {true, line ? parseStatus(*line) : std::nullopt, peerUser(fd.get())};
}

std::vector<std::filesystem::path> findDoorSockets(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> sockets = consoleSocketsIn(directory);
  std::erase_if(sockets, [](const std::filesystem::path& socket) { return !mayAttach(fileOwner(socket)); });
  return sockets;
}

std::vector<uid_t> otherUsersWithDoors(const std::filesystem::path& directory) {
  std::vector<uid_t> users;
  for (const auto& socket : consoleSocketsIn(directory)) {
    const auto owner = fileOwner(socket);
    // mayAttach is also false for a file that has vanished, so the owner is tested first.
    if (owner && !mayAttach(owner)) users.push_back(*owner);
  }
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  return users;
}

std::vector<FoundDoor> findDoors(const std::filesystem::path& directory) {
  std::vector<FoundDoor> doors;
  for (const auto& socket : findDoorSockets(directory)) {
    DoorAnswer answer = askDoor(socket);
    // The connected listener's user outranks the file's: if user 1001 owns the file but 1002
    // listens, 1001 does not get this door listed.
    const auto owner = answer.owner ? answer.owner : fileOwner(socket);
    if (answer.listening && mayAttach(owner)) doors.push_back({socket, std::move(answer.status), *owner});
  }
  return doors;
}

}  // namespace lorvex::bbshost::console
