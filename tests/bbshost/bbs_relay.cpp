/*
 * Relays between one TCP caller and one end of a socket pair whose other end goes to the door. The
 * constructor opens every descriptor and then starts the thread, which waits for the caller and
 * copies in both directions, decoding telnet inwards and applying toCaller outwards. A pipe
 * watched by each poll lets the destructor end the thread.
 */
#include "tests/bbshost/bbs_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "ansi/cp437.h"

namespace lorvex::bbshost::testing {
namespace {

// Writes all of bytes to a blocking descriptor; false when it has gone.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A stream socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
    // peer into an error return instead of a SIGPIPE that would kill the test process.
    const ssize_t count = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

BbsRelay::BbsRelay(BbsOutput output) : output_(output) {
  listener_ = FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The port stays zero, so the kernel picks a free one; getsockname then writes it back into
  // address for port_.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_.get(), 1);
  ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  std::array<int, 2> ends{-1, -1};
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data());
  door_ = FileDescriptor(ends[0]);
  // This end stays close-on-exec: a door that inherited it would hold its own peer open and not
  // see the relay hang up.
  bbsSide_ = FileDescriptor(ends[1]);
  ::fcntl(door_.get(), F_SETFD, 0);  // for the door to inherit
  ::pipe2(ends.data(), O_CLOEXEC);
  woken_ = FileDescriptor(ends[0]);
  wake_ = FileDescriptor(ends[1]);
  // Started last, because run() uses the descriptors set up above.
  thread_ = std::thread([this] { run(); });
}

BbsRelay::~BbsRelay() {
  static_cast<void>(::write(wake_.get(), "x", 1));
  // Joining here, before the members are destroyed, keeps the descriptors open for as long as
  // run() uses them.
  thread_.join();
}

std::string BbsRelay::toCaller(std::string_view door) {
  if (output_ == BbsOutput::asIs) return lorvex::testing::doubledIac(door);
  std::string text;
  // Code page 437 has one byte per character, so each byte converts by itself and a read may end
  // anywhere.
  for (const char c : door) {
    if (c == '\n') text += "\r\n";
    else if (static_cast<unsigned char>(c) < 0x80) text += c;
    else text += ansi::cp437ToUtf8(std::string_view(&c, 1));
  }
  return text;  // UTF-8 holds no 0xFF to double
}

// Accepts the caller, then moves bytes both ways until either end goes.
void BbsRelay::run() {
  pollfd waiting[2] = {{listener_.get(), POLLIN, 0}, {woken_.get(), POLLIN, 0}};
  // Until a caller connects nothing is read from the door; its early output waits in the socket's
  // buffer.
  if (::poll(waiting, 2, -1) <= 0 || waiting[1].revents != 0) return;
  const FileDescriptor caller(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  std::array<char, 16384> buffer;
  for (;;) {
    std::array<pollfd, 3> fds{pollfd{caller.get(), POLLIN, 0}, pollfd{bbsSide_.get(), POLLIN, 0},
                              pollfd{woken_.get(), POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[2].revents != 0) return;
    // Tests for any event, not just POLLIN: a hang-up or error also leads to recv, whose result of
    // zero or less ends the relay.
    if (fds[0].revents != 0) {
      const ssize_t count = ::recv(caller.get(), buffer.data(), buffer.size(), 0);
      if (count <= 0) return;
      if (!writeAll(bbsSide_.get(), reader_.read(std::string_view(buffer.data(), static_cast<std::size_t>(count))))) {
        return;
      }
    }
    if (fds[1].revents != 0) {
      const ssize_t count = ::recv(bbsSide_.get(), buffer.data(), buffer.size(), 0);
      if (count <= 0) return;
      if (!writeAll(caller.get(), toCaller(std::string_view(buffer.data(), static_cast<std::size_t>(count))))) return;
    }
  }
}

}  // namespace lorvex::bbshost::testing
