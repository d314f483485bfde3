// The least a host must do for a keystroke, run beside bbshost by the latency
// bench: one telnet caller and the sysop on this terminal; every key read
// from either has its telnet taken off and is echoed, as a coloured glyph, to
// both the caller's socket and the sysop's terminal, in one write per side
// for what one read brought. The sysop's ESC or the caller's hang-up ends it.
// It waits with epoll, the cheapest wait for descriptors that stay the same.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "bench/bbshost/telnet_scan.h"

namespace {

using lorvex::bbshost::bench::TelnetScan;

int listenOnLoopback(int& port) {
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0) return -1;
  socklen_t length = sizeof address;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return server;
}

// A colour by the key's class, as a chat door colours typing.
void appendEcho(std::string& out, char key) {
  const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
  const bool digit = key >= '0' && key <= '9';
  out += letter ? "\x1b[1;33m" : digit ? "\x1b[1;36m" : "\x1b[0;37m";
  out.push_back(key);
}

void echo(int caller, const std::string& keys) {
  std::string out;
  for (const char key : keys) appendEcho(out, key);
  if (out.empty()) return;
  static_cast<void>(::send(caller, out.data(), out.size(), MSG_NOSIGNAL));
  static_cast<void>(::write(STDOUT_FILENO, out.data(), out.size()));
}

// What one read of a side brought, echoed; false at the end of the chat.
bool serve(int fd, int caller, TelnetScan& scan) {
  char buffer[4096];
  if (fd == caller) {
    const ssize_t got = ::recv(caller, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    std::string keys;
    scan.feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys);
    echo(caller, keys);
    return true;
  }
  const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (got <= 0) return false;
  const std::string keys(buffer, static_cast<std::size_t>(got));
  if (keys.find('\x1b') != std::string::npos) return false;
  echo(caller, keys);
  return true;
}

// The caller's keys until the caller hangs up or the sysop types ESC.
void chat(int caller) {
  const int waiter = ::epoll_create1(EPOLL_CLOEXEC);
  for (const int fd : {caller, STDIN_FILENO}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(waiter, EPOLL_CTL_ADD, fd, &event);
  }
  TelnetScan scan;
  for (bool going = true; going;) {
    epoll_event ready[2];
    const int count = ::epoll_wait(waiter, ready, 2, -1);
    if (count < 0) break;
    for (int i = 0; i < count && going; ++i) going = serve(ready[i].data.fd, caller, scan);
  }
  ::close(waiter);
}

}  // namespace

int main() {
  termios saved{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  int port = 0;
  const int server = listenOnLoopback(port);
  if (server < 0) return 1;
  std::printf("waiting for a caller on 127.0.0.1:%d\r\n", port);
  std::fflush(stdout);
  const int caller = ::accept(server, nullptr, nullptr);
  ::close(server);
  if (caller < 0) return 1;
  const int on = 1;
  ::setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const unsigned char options[] = {255, 251, 1, 255, 251, 3};  // IAC WILL ECHO, IAC WILL SGA
  ::send(caller, options, sizeof options, MSG_NOSIGNAL);
  chat(caller);
  ::close(caller);
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
