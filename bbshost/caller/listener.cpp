/*
 * Turns a listen address given as text into a bound TCP socket and waits on it for a caller.
 * parseListenAddress splits the text, open tries the addresses the host resolves to until one can
 * be bound and listened on, and acceptOne blocks until a connection or a signal comes. The address
 * text and the loopback flag are taken from the socket once it is bound, so they describe what the
 * system gave, not what was asked for.
 */
#include "bbshost/caller/listener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace lorvex::bbshost {
namespace {

std::string addressText(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "";
  int port = 0;
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
    port = ntohs(v4.sin_port);
    return std::string(host) + ":" + std::to_string(port);
  }
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  ::inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
  port = ntohs(v6.sin6_port);
  std::string text(1, '[');
  text += host;
  text += "]:";
  text += std::to_string(port);
  return text;
}

bool isLoopback(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
}

std::optional<sockaddr_storage> boundTo(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  return address;
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string& error) {
  ListenAddress address;
  // The last colon is the one wanted, so that those inside [::1]:2323 stay with the host.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) {
    error = "the listen address needs a port, as in 127.0.0.1:2323: " + std::string(text);
    return std::nullopt;
  }
  std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // ":2323" has no host and becomes loopback, not every interface.
  address.host = host.empty() ? "127.0.0.1" : std::string(host);
  address.port = std::string(text.substr(colon + 1));
  // Digits and length are tested before std::stoi runs: it then sees 99999 at most and cannot
  // throw.
  if (address.port.find_first_not_of("0123456789") != std::string::npos || address.port.size() > 5 ||
      std::stoi(address.port) > 65535) {
    error = "the listen address needs a port number (0 to 65535), as in 127.0.0.1:2323: " + std::string(text);
    return std::nullopt;
  }
  return address;
}

std::optional<Listener> Listener::open(const ListenAddress& address, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int failed = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found); failed != 0) {
    error = "cannot listen on " + address.host + ": " + ::gai_strerror(failed);
    return std::nullopt;
  }
  // Set ahead as the start of the failure message: a failed bind or listen adds its reason, and
  // success clears it.
  error = "cannot listen on " + address.host + ":" + address.port;
  std::optional<Listener> listener;
  for (const addrinfo* candidate = found; candidate != nullptr && !listener; candidate = candidate->ai_next) {
    FileDescriptor socket(::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol));
    if (!socket.valid()) continue;
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(socket.get(), candidate->ai_addr, candidate->ai_addrlen) != 0 || ::listen(socket.get(), 1) != 0) {
      error += std::string(": ") + std::strerror(errno);
      continue;
    }
    const auto bound = boundTo(socket.get());
    if (!bound) continue;
    listener = Listener(std::move(socket), addressText(*bound), isLoopback(*bound));
  }
  ::freeaddrinfo(found);
  if (listener) error.clear();
  return listener;
}

Listener::Listener(FileDescriptor socket, std::string bound, bool loopback)
    : socket_(std::move(socket)), bound_(std::move(bound)), loopback_(loopback) {}

FileDescriptor Listener::acceptOne(SignalSource* signals, std::string& peer) const {
  for (;;) {
    // poll skips an entry whose descriptor is -1, so without a signal source only the socket is
    // watched. The array is made anew each round, so after EINTR both revents are 0 and the wait
    // starts again.
    pollfd descriptors[2] = {{socket_.get(), POLLIN, 0}, {signals != nullptr ? signals->descriptor() : -1, POLLIN, 0}};
    if (::poll(descriptors, 2, -1) < 0 && errno != EINTR) return {};
    if ((descriptors[1].revents & POLLIN) != 0) {
      const auto signal = signals->take();
      // A resized window does not end the wait; another signal does, even with a caller already
      // waiting.
      if (signal && *signal != SIGWINCH) return {};
    }
    if ((descriptors[0].revents & POLLIN) == 0) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    FileDescriptor caller(::accept4(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC));
    if (!caller.valid()) continue;
    peer = addressText(address);
    return caller;
  }
}

}  // namespace lorvex::bbshost
