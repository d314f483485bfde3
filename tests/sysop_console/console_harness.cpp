/*
 * Drives both ends of a sysop console inside one test process, with real client code in a forked
 * child on an 80 by 25 pseudo-terminal. Screen changes go through the encoder to the server and
 * its sockets; what a child writes comes back through the pty master into a transcript and an
 * emulated screen. Nothing here runs in the background, so data moves when a test calls serve,
 * flush or readTerminal, or lets pumpUntil poll and call them. Failed system calls are mostly
 * recorded as test failures instead of thrown.
 */
#include "tests/sysop_console/console_harness.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "ansi/ansi_interpreter.h"
#include "bbshost/console/attach_client.h"

namespace lorvex::bbshost::console::testing {
namespace {

// Long enough for a loaded machine running sanitizers; only a stuck test waits it out.
constexpr int kStallMilliseconds = 20'000;

}  // namespace

pid_t finishedPid() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio buffers the child inherited from the test process,
  // which would otherwise run or be written twice.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

LocalSide::LocalSide(const std::filesystem::path& socketPath) : server_(socketPath) {}

void LocalSide::serve() {
  const EndpointInput input = server_.read();
  // The charset is set before the repaint below, so that the first full screen already goes out in
  // the new client's encoding.
  if (input.charset) encoder_.setCharset(*input.charset);
  if (input.repaint) {
    // Without forgetting, the update would hold just the differences from the last screen sent,
    // and a newly attached terminal would miss the rest.
    encoder_.forget();
    ++repaints_;
    flush();
  }
  keys_ += input.bytes;
}

std::size_t LocalSide::flush() {
  const std::string bytes = encoder_.update(screen_);
  server_.send(bytes);
  return bytes.size();
}

void leaveStaleSocket(const std::filesystem::path& path) {
  // The socket is bound but never listens, and closing it on return does not remove its file.
  const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  // NOLINTNEXTLINE: the socket API takes the address as its generic type.
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind failed";
}

void paintSample(ansi::CellGrid& grid, std::string_view title) {
  // Double box, a bright yellow title on blue, a blinking red word, grey text.
  ansi::paintAnsi(grid,
                  "\x1b[0;1;33;44m\x1b[2J\x1b[1;1H\xc9\xcd\xcd\xcd\xbb \x1b[5;31mBLINK\x1b[0;37;40m  "
                  "\x1b[3;10Hline three \xb0\xb1\xb2\xdb \x1b[25;70H\x1b[1;32mrow 25");
  grid.moveTo(10, 12);
  grid.setAttribute(0x1E);
  for (const char c : title) grid.put(static_cast<std::uint8_t>(c));
}

RawConnection::RawConnection(const std::filesystem::path& socketPath) {
  std::string problem;
  fd_ = connectToConsole(socketPath, problem);
  if (!fd_.valid()) ADD_FAILURE() << "cannot connect: " << problem;
}

void RawConnection::send(std::string_view bytes) const {
  // MSG_NOSIGNAL makes a closed peer show up as a failed send; a SIGPIPE would kill the whole test
  // run.
  const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (sent != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "short send";
}

std::optional<std::string> RawConnection::readLine() const {
  std::string line;
  char byte = 0;
  for (;;) {
    pollfd descriptor{fd_.get(), POLLIN, 0};
    if (::poll(&descriptor, 1, kStallMilliseconds) != 1) return std::nullopt;
    // Taking one byte at a time leaves whatever follows the newline in the socket for readWaiting.
    if (::recv(fd_.get(), &byte, 1, 0) != 1) return std::nullopt;
    if (byte == '\n') return line;
    line.push_back(byte);
  }
}

std::string RawConnection::readWaiting(bool& ended) const {
  std::string bytes;
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    const ssize_t count = ::recv(fd_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count > 0) {
      bytes.append(buffer.data(), static_cast<std::size_t>(count));
      continue;
    }
    // A count of 0 is the peer's orderly close; EAGAIN merely means nothing is waiting now, and
    // any other error also counts as the end.
    ended = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    return bytes;
  }
}

AttachProcess::AttachProcess(const std::filesystem::path& socketPath, ansi::Charset charset, std::optional<uid_t> user,
                             AttachMode mode)
    : AttachProcess([&](const AttachTerminal& terminal) { return runAttachClient(socketPath, terminal, mode); },
                    charset, user) {}

AttachProcess::AttachProcess(const std::function<int(const AttachTerminal&)>& program, ansi::Charset charset,
                             std::optional<uid_t> user)
    : screen_(std::make_unique<bbshost::testing::VtermScreen>(charset)) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  pid_ = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // Groups and gid go first, since after setuid the child may no longer change them. Status 99
    // marks a failed switch.
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(99);
    ::_exit(program(AttachTerminal{.charset = charset}));
  }
  if (pid_ < 0) ADD_FAILURE() << "forkpty failed";
  master_ = FileDescriptor(master);
}

AttachProcess::~AttachProcess() {
  // A stored status means the child was already reaped, and its pid may since belong to another
  // process.
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

void AttachProcess::type(std::string_view keys) const {
  if (::write(master_.get(), keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "short write";
}

void AttachProcess::readTerminal() {
  std::array<char, 16 * 1024> buffer{};
  const ssize_t count = ::read(master_.get(), buffer.data(), buffer.size());
  if (count <= 0) {
    // A pty master reads EIO once the child's side is closed.
    if (count == 0 || errno != EAGAIN) ended_ = true;
    return;
  }
  const std::string_view bytes(buffer.data(), static_cast<std::size_t>(count));
  transcript_ += bytes;
  screen_->feed(bytes);
}

// Blocks until the child ends, then keeps the result because a child can be reaped once. A child
// killed by SIGKILL (9) gives 128 + 9 = 137.
int AttachProcess::exitStatus() {
  if (!status_) {
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return *status_;
}

termios AttachProcess::mode() const {
  termios mode{};
  if (::tcgetattr(master_.get(), &mode) != 0) ADD_FAILURE() << "tcgetattr failed";
  return mode;
}

bool pumpUntil(LocalSide* side, const std::vector<AttachProcess*>& clients, const std::function<bool()>& done) {
  while (!done()) {
    std::vector<pollfd> descriptors;
    if (side != nullptr) descriptors.push_back({side->server().inputDescriptor(), POLLIN, 0});
    for (const AttachProcess* client : clients) {
      if (!client->ended()) descriptors.push_back({client->terminal(), POLLIN, 0});
    }
    // The limit applies to each silent wait, not to the whole call: any event starts it afresh.
    if (::poll(descriptors.data(), descriptors.size(), kStallMilliseconds) <= 0) return false;
    std::size_t at = 0;
    if (side != nullptr && descriptors[at++].revents != 0) side->serve();
    for (AttachProcess* client : clients) {
      // This walk must skip the same ended clients as the one that filled the list, or at points
      // to the wrong entry. With a side and two clients, the first ended, entry 0 is the side and
      // entry 1 the second client.
      if (!client->ended() && descriptors[at++].revents != 0) client->readTerminal();
    }
  }
  return true;
}

}  // namespace lorvex::bbshost::console::testing
