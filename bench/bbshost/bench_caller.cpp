/*
 * Connects to a telnet host over loopback and talks to it from one thread of control. readSome()
 * feeds what arrives to scan_, whose callbacks send the option replies through type() on the same
 * socket before readSome() returns. Replies therefore go out only while the bench keeps reading.
 */
#include "bench/bbshost/bench_caller.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lorvex::bbshost::bench {
namespace {

constexpr std::uint8_t kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31;
constexpr std::uint8_t kTtypeIs = 0, kTtypeSend = 1;

// Built from a list because the sequences hold zero bytes, which would end a C string early.
std::string bytes(std::initializer_list<std::uint8_t> list) { return std::string(list.begin(), list.end()); }

}  // namespace

BenchCaller::BenchCaller(int port) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    // Marks the caller unconnected: readSome() then returns nothing at once and the destructor has
    // no socket to close.
    socket_ = -1;
    return;
  }
  const int on = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  scan_.onCommand = [this](std::uint8_t command, std::uint8_t option) { answer(command, option); };
  scan_.onSubnegotiation = [this](const std::string& text) { answerSubnegotiation(text); };
}

BenchCaller::~BenchCaller() {
  if (socket_ >= 0) ::close(socket_);
}

void BenchCaller::type(std::string_view text) const {
  static_cast<void>(::send(socket_, text.data(), text.size(), MSG_NOSIGNAL));
}

std::string BenchCaller::readSome(int timeoutMs) {
  pollfd descriptor{socket_, POLLIN, 0};
  if (socket_ < 0 || ::poll(&descriptor, 1, timeoutMs) <= 0) return {};
  char buffer[16384];
  const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
  std::string data;
  if (got > 0) scan_.feed(std::string_view(buffer, static_cast<std::size_t>(got)), data);
  // A result of 0 is the host's orderly close; an interrupted or not yet ready read leaves the
  // connection counted as open.
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) hungUp_ = true;
  return data;
}

void BenchCaller::answer(std::uint8_t command, std::uint8_t option) const {
  // The size follows the WILL at once, two bytes a number, high byte first: 0, 80 is 80 columns
  // and 0, 25 is 25 rows.
  if (command == kDo && option == kNaws) {
    type(bytes({kIac, kWill, kNaws, kIac, kSb, kNaws, 0, 80, 0, 25, kIac, kSe}));
  } else if (command == kDo) {
    const bool will = option == kBinary || option == kSga || option == kTtype;
    type(bytes({kIac, will ? kWill : kWont, option}));
  } else if (command == kWill) {
    const bool want = option == kBinary || option == kEcho || option == kSga;
    type(bytes({kIac, want ? kDo : kDont, option}));
  }
}

void BenchCaller::answerSubnegotiation(const std::string& subnegotiation) const {
  // The name is sent only on this exact request; other subnegotiations get no reply.
  if (subnegotiation != bytes({kTtype, kTtypeSend})) return;
  type(bytes({kIac, kSb, kTtype, kTtypeIs}) + "XTERM" + bytes({kIac, kSe}));
}

}  // namespace lorvex::bbshost::bench
