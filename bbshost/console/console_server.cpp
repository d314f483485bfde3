#include "bbshost/console/console_server.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "bbshost/console/console_protocol.h"

namespace lorvex::bbshost::console {
namespace {

// One read() takes at most this much typing, so a flood cannot hold up the
// door; the rest waits for the next call.
constexpr std::size_t kReadPerCall = 64 * 1024;

// CAN ends whatever escape sequence the dropped output left unfinished, so
// the repaint after it is read from its first byte.
constexpr std::string_view kCancelSequence = "\x18";

void refuse(const FileDescriptor& fd, std::string_view reason) {
  const std::string line = refusalLine(reason);
  // A new connection has room for one short line.
  [[maybe_unused]] const ssize_t sent = ::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool writable(int fd) {
  pollfd descriptor{fd, POLLOUT, 0};
  return ::poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLOUT) != 0;
}

}  // namespace

ConsoleServer::ConsoleServer(std::filesystem::path path)
    : socket_(std::move(path)), events_(::epoll_create1(EPOLL_CLOEXEC)) {
  if (!events_.valid()) throw std::runtime_error(std::string("sysop console: cannot poll: ") + std::strerror(errno));
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = socket_.descriptor();
  if (::epoll_ctl(events_.get(), EPOLL_CTL_ADD, socket_.descriptor(), &event) != 0) {
    throw std::runtime_error(std::string("sysop console: cannot poll: ") + std::strerror(errno));
  }
}

ConsoleServer::~ConsoleServer() = default;

EndpointInput ConsoleServer::read() {
  EndpointInput input;
  acceptWaiting();
  readClient(input);
  flushBacklog(input);
  return input;
}

bool ConsoleServer::send(std::string_view bytes) {
  if (!attached() || backlog_.overflowed()) return true;
  if (backlog_.empty()) {
    const auto sent = sendNow(bytes);
    if (!sent) return true;
    bytes.remove_prefix(*sent);
  }
  backlog_.hold(bytes);
  watch(client_->fd.get(), !backlog_.empty() || backlog_.overflowed());
  return true;
}

void ConsoleServer::acceptWaiting() {
  for (FileDescriptor fd = socket_.accept(); fd.valid(); fd = socket_.accept()) {
    if (!peerMayAttach(fd.get())) {
      refuse(fd, "Only the sysop's user can attach to this door.");
    } else if (attached()) {
      refuse(fd, "Another sysop is attached to this door.");
    } else {
      // One that connected and never said who it is gives way to the next.
      if (client_) dropClient();
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd.get();
      if (::epoll_ctl(events_.get(), EPOLL_CTL_ADD, fd.get(), &event) != 0) continue;
      client_ = Client{std::move(fd), false, {}};
    }
  }
}

void ConsoleServer::readClient(EndpointInput& input) {
  std::array<char, 4096> buffer{};
  std::size_t taken = 0;
  while (client_ && taken < kReadPerCall) {
    const ssize_t count = ::recv(client_->fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count <= 0) {
      dropClient();
      return;
    }
    const std::string_view bytes(buffer.data(), static_cast<std::size_t>(count));
    taken += bytes.size();
    if (client_->greeted) {
      input.bytes.append(bytes);
    } else {
      takeGreeting(bytes, input);
    }
  }
}

void ConsoleServer::takeGreeting(std::string_view bytes, EndpointInput& input) {
  const std::size_t end = bytes.find('\n');
  client_->greeting.append(bytes.substr(0, end));
  if (client_->greeting.size() > kMaxProtocolLine) {
    dropClient();
    return;
  }
  if (end == std::string_view::npos) return;
  const auto charset = parseGreeting(client_->greeting);
  if (!charset) {
    refuse(client_->fd, "That is not a console client.");
    dropClient();
    return;
  }
  client_->greeted = true;
  client_->greeting.clear();
  backlog_.clear();
  backlog_.hold(kAcceptLine);
  watch(client_->fd.get(), true);
  input.charset = *charset;
  input.repaint = true;
  // Keys typed at once after the greeting.
  input.bytes.append(bytes.substr(end + 1));
}

void ConsoleServer::flushBacklog(EndpointInput& input) {
  if (!attached()) return;
  while (!backlog_.empty()) {
    const auto sent = sendNow(backlog_.bytes());
    if (!sent) return;
    if (*sent == 0) break;
    backlog_.consume(*sent);
  }
  if (backlog_.overflowed() && writable(client_->fd.get())) {
    backlog_.clear();
    backlog_.hold(kCancelSequence);
    input.repaint = true;
  }
  watch(client_->fd.get(), !backlog_.empty() || backlog_.overflowed());
}

std::optional<std::size_t> ConsoleServer::sendNow(std::string_view bytes) {
  for (;;) {
    const ssize_t sent = ::send(client_->fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return static_cast<std::size_t>(sent);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    dropClient();
    return std::nullopt;
  }
}

void ConsoleServer::dropClient() {
  if (!client_) return;
  ::epoll_ctl(events_.get(), EPOLL_CTL_DEL, client_->fd.get(), nullptr);
  client_.reset();
  backlog_.clear();
  watchingOutput_ = false;
}

void ConsoleServer::watch(int fd, bool output) {
  if (output == watchingOutput_) return;
  epoll_event event{};
  event.events = EPOLLIN | (output ? EPOLLOUT : 0u);
  event.data.fd = fd;
  if (::epoll_ctl(events_.get(), EPOLL_CTL_MOD, fd, &event) == 0) watchingOutput_ = output;
}

}  // namespace lorvex::bbshost::console
