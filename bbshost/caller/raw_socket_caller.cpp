/*
 * Passes a socket's bytes on unchanged, with read, send and sendHeld sharing closed_: once the end
 * of input or an error sets it, nothing more is read or written.
 */
#include "bbshost/caller/raw_socket_caller.h"

#include <sys/socket.h>

#include <cerrno>

namespace lorvex::bbshost {
namespace {

constexpr std::size_t kReadSize = 4096;

}  // namespace

// settings_ and link_ are built from socket_, which is declared before them and so also outlives
// them: settings_ can still put the old values back.
RawSocketCaller::RawSocketCaller(FileDescriptor socket)
    : socket_(std::move(socket)),
      settings_(socket_.get(), true),
      link_(socket_.get(), socket_.get()) {}

EndpointInput RawSocketCaller::read() {
  EndpointInput input;
  if (!closed_) {
    char buffer[kReadSize];
    const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      input.bytes.assign(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      closed_ = true;
    }
  }
  input.closed = closed_;
  return input;
}

bool RawSocketCaller::send(std::string_view bytes) {
  if (closed_) return false;
  if (!queue_.write(socket_.get(), bytes)) closed_ = true;
  return !closed_;
}

bool RawSocketCaller::sendHeld() {
  if (closed_) return false;
  if (!queue_.writeHeld(socket_.get())) {
    closed_ = true;
    return false;
  }
  return queue_.takeCaughtUp();
}

}  // namespace lorvex::bbshost
