#include "bbshost/console/console_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "bbshost/console/door_owner.h"

namespace lorvex::bbshost::console {
namespace {

constexpr mode_t kSocketMode = 0600;
// How long a door whose queue of connections is full gets before it is asked again.
constexpr std::chrono::milliseconds kRetryPause{20};

std::runtime_error failure(const std::filesystem::path& path, const std::string& what) {
  return std::runtime_error("sysop console " + path.string() + ": " + what);
}

std::runtime_error systemFailure(const std::filesystem::path& path, const std::string& what) {
  return failure(path, what + ": " + std::strerror(errno));
}

// False when the path does not fit a socket address.
bool makeAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.empty() || text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.data(), text.size());
  return true;
}

int connectTo(int fd, const sockaddr_un& address) {
  // NOLINTNEXTLINE: the socket API takes the address as its generic type.
  return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// Socket files are made with no access for others from the start: the
// umask covers the moment between bind and the chmod that follows.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// Makes way for a new socket: nothing at the path, or a stale socket of this
// user that no host answers on any more (removed).
void clearStaleSocket(const std::filesystem::path& path, const sockaddr_un& address) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return;
    throw systemFailure(path, "cannot check the path");
  }
  if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
    throw failure(path, "something else is there; remove it or choose another log directory");
  }
  const FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!probe.valid()) throw systemFailure(path, "cannot make a socket");
  if (connectTo(probe.get(), address) == 0) throw failure(path, "another host is listening there");
  if (errno != ECONNREFUSED) throw systemFailure(path, "cannot check the old socket");
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw systemFailure(path, "cannot remove the old socket");
}

// Why a connection to path failed with error, in the sysop's terms: a
// refusal there means that nothing listens (a door killed leaves its socket
// behind), and a socket closed to this user is another user's door.
std::string connectProblem(const std::filesystem::path& path, int error) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::strerror(error);
  if (!S_ISSOCK(status.st_mode)) return "it is not a socket";
  if (error == ECONNREFUSED) return "no door listens on it any more: the door that made it has ended";
  if (error == EACCES && status.st_uid != ::geteuid()) {
    return std::string(std::strerror(error)) + ": the socket belongs to " + userLabel(status.st_uid) +
           "; attach as that user";
  }
  return std::strerror(error);
}

}  // namespace

std::filesystem::path consoleSocketPath(const std::filesystem::path& logDirectory, pid_t pid) {
  return logDirectory / ("bbshost-" + std::to_string(pid) + ".sock");
}

ConsoleSocket::ConsoleSocket(std::filesystem::path path) : path_(std::move(path)) {
  sockaddr_un address{};
  if (!makeAddress(path_, address)) {
    throw failure(path_, "the path is too long for a socket (at most " + std::to_string(sizeof address.sun_path - 1) +
                             " bytes); choose a log directory with a shorter path (--logs names it)");
  }
  clearStaleSocket(path_, address);
  FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener.valid()) throw systemFailure(path_, "cannot make a socket");
  {
    const ScopedUmask privateFiles(0177);
    // NOLINTNEXTLINE: the socket API takes the address as its generic type.
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw systemFailure(path_, "cannot listen");
    }
  }
  struct stat status {};
  // The chmod also overrides a default ACL of the directory. Nobody can
  // connect before listen(), so no one slips in before it.
  if (::chmod(path_.c_str(), kSocketMode) != 0 || ::lstat(path_.c_str(), &status) != 0 ||
      ::listen(listener.get(), 4) != 0) {
    const std::runtime_error error = systemFailure(path_, "cannot listen");
    ::unlink(path_.c_str());
    throw error;
  }
  listener_ = std::move(listener);
  device_ = status.st_dev;
  inode_ = status.st_ino;
  owner_ = ::getpid();
}

ConsoleSocket::~ConsoleSocket() {
  if (::getpid() != owner_) return;
  struct stat status {};
  if (::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
}

FileDescriptor ConsoleSocket::accept() const {
  return FileDescriptor(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

std::optional<uid_t> peerUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return std::nullopt;
  return peer.uid;
}

bool peerMayAttach(int fd) {
  const auto peer = peerUser(fd);
  return peer && (*peer == ::geteuid() || *peer == 0);
}

FileDescriptor connectToConsole(const std::filesystem::path& path, std::string& problem,
                                std::chrono::steady_clock::time_point deadline) {
  bool busy = false;
  FileDescriptor fd = connectToConsoleBy(path, deadline, busy, problem);
  const int flags = fd.valid() ? ::fcntl(fd.get(), F_GETFL) : -1;
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FileDescriptor connectToConsoleBy(const std::filesystem::path& path, std::chrono::steady_clock::time_point deadline,
                                  bool& busy, std::string& problem) {
  busy = false;
  sockaddr_un address{};
  if (!makeAddress(path, address)) {
    problem = "the path is too long for a socket";
    return {};
  }
  // A Unix socket's non-blocking connect never waits: a full queue says
  // EAGAIN at once, so it is asked again a little later.
  for (;;) {
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.valid() && connectTo(fd.get(), address) == 0) return fd;
    if (!fd.valid() || (errno != EAGAIN && errno != EINTR)) {
      problem = fd.valid() ? connectProblem(path, errno) : std::strerror(errno);
      return {};
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      busy = true;
      problem = "the door takes no connection (it is stopped, or stuck)";
      return {};
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kRetryPause));
  }
}

}  // namespace lorvex::bbshost::console
