// The Unix-domain socket a sysop's attach client connects to.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::bbshost::console {

// Where the host with this process id listens: <logs>/bbshost-<pid>.sock.
std::filesystem::path consoleSocketPath(const std::filesystem::path& logDirectory, pid_t pid);

// A listening socket file, mode 0600, owned by the host's user. A stale
// socket of this user at the path (its host died) is replaced; anything else
// there makes the constructor throw std::runtime_error with a message for
// the sysop, and is left alone. The file goes when the object does.
class ConsoleSocket {
 public:
  explicit ConsoleSocket(std::filesystem::path path);
  // Removes the socket file, if it is still the one made here and this is
  // the process that made it (a forked child leaves it to its parent).
  ~ConsoleSocket();
  ConsoleSocket(const ConsoleSocket&) = delete;
  ConsoleSocket& operator=(const ConsoleSocket&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Readable when a connection is waiting.
  int descriptor() const { return listener_.get(); }
  // The next waiting connection, non-blocking and close-on-exec; empty when none waits.
  FileDescriptor accept() const;

 private:
  std::filesystem::path path_;
  FileDescriptor listener_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  pid_t owner_ = 0;
};

// The user the process at the other end of a connected Unix socket runs as
// (for a client, the one that listens); nullopt when the kernel cannot tell.
std::optional<uid_t> peerUser(int fd);

// Whether the process at the other end of a connected Unix socket may be the
// sysop: it runs as the host's user, or as root.
bool peerMayAttach(int fd);

// A blocking, close-on-exec connection to a console socket, tried until the
// deadline while the host's queue of connections is full (by default tried
// once); empty with the reason in problem when there is none.
FileDescriptor connectToConsole(const std::filesystem::path& path, std::string& problem,
                                std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now());

// A non-blocking, close-on-exec connection to a console socket, tried again
// until the deadline while the host's queue of connections is full (it is
// stopped, or busy). Empty with the reason in problem when there is none by
// then; busy tells a full queue from nobody listening.
FileDescriptor connectToConsoleBy(const std::filesystem::path& path, std::chrono::steady_clock::time_point deadline,
                                  bool& busy, std::string& problem);

}  // namespace lorvex::bbshost::console
