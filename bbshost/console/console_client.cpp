/*
 * Moves bytes between one connection and the server, without waiting. Output goes straight to the
 * socket while nothing is held; what the socket does not take goes into the backlog, and the epoll
 * descriptor then reports when sendHeld() can go on. Errors and end of stream only set gone_,
 * which stops further reading and sending until the owner removes the object. After an overflow
 * send() drops output, until sendHeld() finds the socket writable and asks for a repaint.
 */
#include "bbshost/console/console_client.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <utility>

namespace lorvex::bbshost::console {
namespace {

// CAN ends whatever escape sequence the dropped output left unfinished, so
// the repaint after it is read from its first byte.
constexpr std::string_view kCancelSequence = "\x18";

bool writable(int fd) {
  pollfd descriptor{fd, POLLOUT, 0};
  return ::poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLOUT) != 0;
}

bool control(int events, int operation, int fd, bool output) {
  epoll_event event{};
  event.events = EPOLLIN | (output ? EPOLLOUT : 0u);
  event.data.fd = fd;
  return ::epoll_ctl(events, operation, fd, &event) == 0;
}

}  // namespace

ConsoleClient::ConsoleClient(FileDescriptor fd, int events, std::size_t backlogCap)
    : fd_(std::move(fd)), events_(events), backlog_(backlogCap) {
  // Unregistered, the terminal could never wake the server, so it counts as gone from the start.
  if (!control(events_, EPOLL_CTL_ADD, fd_.get(), false)) gone_ = true;
}

ConsoleClient::~ConsoleClient() { ::epoll_ctl(events_, EPOLL_CTL_DEL, fd_.get(), nullptr); }

void ConsoleClient::admit(const Greeting& greeting) {
  greeting_ = greeting;
  greetingSoFar_.clear();
  backlog_.clear();
  // Held, not sent, so output that follows queues behind it.
  backlog_.hold(kAcceptLine);
  watchOutput();
}

std::string ConsoleClient::read(std::size_t limit) {
  std::string bytes;
  std::array<char, 4096> buffer{};
  while (!gone_ && bytes.size() < limit) {
    const ssize_t count = ::recv(fd_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Zero is the peer's close, a negative count a real error. Bytes collected before either are
    // still returned.
    if (count <= 0) {
      gone_ = true;
      break;
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

void ConsoleClient::send(std::string_view bytes) {
  if (gone_ || backlog_.overflowed()) return;
  // Sending directly past held bytes would reorder output. If 4 of 10 bytes are taken, the other 6
  // are held.
  if (backlog_.empty()) bytes.remove_prefix(sendNow(bytes));
  if (!gone_) backlog_.hold(bytes);
  watchOutput();
}

bool ConsoleClient::sendHeld() {
  while (!gone_ && !backlog_.empty()) {
    const std::size_t sent = sendNow(backlog_.bytes());
    if (sent == 0) break;
    backlog_.consume(sent);
  }
  bool caughtUp = false;
  if (!gone_ && backlog_.overflowed() && writable(fd_.get())) {
    backlog_.clear();
    backlog_.hold(kCancelSequence);
    caughtUp = true;
  }
  watchOutput();
  return caughtUp;
}

std::size_t ConsoleClient::sendNow(std::string_view bytes) {
  for (;;) {
    const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return static_cast<std::size_t>(sent);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) gone_ = true;
    return 0;
  }
}

void ConsoleClient::watchOutput() {
  // A socket with room is reported writable again and again, so asking with nothing to send would
  // keep waking the poll. An overflow counts too, since recovery happens in sendHeld().
  const bool wanted = !gone_ && (!backlog_.empty() || backlog_.overflowed());
  if (wanted == outputWatched_) return;
  if (control(events_, EPOLL_CTL_MOD, fd_.get(), wanted)) outputWatched_ = wanted;
}

}  // namespace lorvex::bbshost::console
