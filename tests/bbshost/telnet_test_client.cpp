/*
 * Plays the caller's end of a telnet connection on loopback. The socket is read only while waitFor
 * runs; receive then takes the bytes one at a time through a state machine that separates data
 * from telnet commands. Data goes to both the screen and the wire log, while option commands and
 * terminal-type requests are answered at once on the same socket. The parser state outlives a
 * read, so a command split across two reads is still understood.
 */
#include "tests/bbshost/telnet_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lorvex::bbshost::testing {
namespace {

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31;
constexpr unsigned char kTtypeIs = 0, kTtypeSend = 1;

// Built from iterators, so zero bytes such as kBinary and kTtypeIs stay in the string.
std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

}  // namespace

TelnetTestClient::TelnetTestClient(int port, std::string terminalType, ansi::Charset charset)
    : terminalType_(std::move(terminalType)), screen_(charset) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    // connected() reads -1 as a failed connection, and hangUp then has nothing to close.
    socket_ = -1;
  }
}

TelnetTestClient::~TelnetTestClient() { hangUp(); }

void TelnetTestClient::hangUp() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

void TelnetTestClient::type(std::string_view text) const {
  // MSG_NOSIGNAL makes a write to a closed connection an ignored error; without it SIGPIPE could
  // end the test process.
  static_cast<void>(::send(socket_, text.data(), text.size(), MSG_NOSIGNAL));
}

void TelnetTestClient::goLineMode() const { type(bytes({kIac, kDont, kSga, kIac, kDont, kEcho})); }

void TelnetTestClient::typeLine(std::string_view line) {
  const std::string typed = std::string(line) + "\r\n";
  screen_.feed(typed);
  type(typed);
}

void TelnetTestClient::readAvailable(int timeoutMs) {
  pollfd descriptor{socket_, POLLIN, 0};
  if (socket_ < 0 || ::poll(&descriptor, 1, timeoutMs) <= 0) return;
  char buffer[8192];
  const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
  for (ssize_t i = 0; i < got; ++i) receive(static_cast<unsigned char>(buffer[i]));
}

bool TelnetTestClient::waitFor(const std::function<bool(const VtermScreen&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Tested before any read, so a condition that already holds succeeds at once; the 100 ms poll
  // lets the deadline be checked while the host is silent.
  while (!done(screen_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(100);
  }
  return true;
}

bool TelnetTestClient::shows(std::string_view text) {
  return waitFor([&](const VtermScreen& screen) { return screen.findRow(text) != 0; });
}

void TelnetTestClient::receive(unsigned char byte) {
  switch (state_) {
    case State::data:
      if (byte == kIac) {
        state_ = State::iac;
        return;
      }
      wire_.push_back(static_cast<char>(byte));
      screen_.feed(std::string(1, static_cast<char>(byte)));
      return;
    case State::iac:
      if (byte == kIac) {  // a doubled IAC: one data byte
        wire_ += "\xff\xff";
        screen_.feed("\xff");
        state_ = State::data;
      } else if (byte == kSb) {
        subnegotiation_.clear();
        state_ = State::subnegotiation;
      } else if (byte >= kWill && byte <= kDont) {
        // WILL, WONT, DO and DONT are 251 to 254 and take one more byte, the option; other
        // commands are dropped.
        command_ = byte;
        state_ = State::option;
      } else {
        state_ = State::data;
      }
      return;
    case State::option:
      commands_ += bytes({kIac, command_, byte});
      answer(command_, byte);
      state_ = State::data;
      return;
    case State::subnegotiation:
      if (byte == kIac) state_ = State::subnegotiationIac;
      else subnegotiation_.push_back(static_cast<char>(byte));
      return;
    case State::subnegotiationIac:
      if (byte == kSe) {
        answerSubnegotiation();
        state_ = State::data;
      } else {
        subnegotiation_.push_back(static_cast<char>(byte));
        state_ = State::subnegotiation;
      }
      return;
  }
}

void TelnetTestClient::answer(unsigned char command, unsigned char option) {
  const bool wanted = (option == kBinary && !refusesBinary_) || option == kEcho || option == kSga || option == kTtype ||
                      option == kNaws;
  // The window size follows the WILL as two 16-bit big-endian numbers: 0, 80 is 80 columns and 0,
  // 25 is 25 rows.
  if (command == kDo && option == kNaws) {
    type(bytes({kIac, kWill, kNaws, kIac, kSb, kNaws, 0, 80, 0, 25, kIac, kSe}));
  } else if (command == kDo) {
    // ECHO is accepted from the host but not performed for it: DO ECHO gets WONT, WILL ECHO gets
    // DO. WONT and DONT get no reply.
    type(bytes({kIac, wanted && option != kEcho ? kWill : kWont, option}));
  } else if (command == kWill) {
    type(bytes({kIac, wanted ? kDo : kDont, option}));
  }
}

void TelnetTestClient::answerSubnegotiation() {
  if (subnegotiation_ != bytes({kTtype, kTtypeSend})) return;
  type(bytes({kIac, kSb, kTtype, kTtypeIs}) + terminalType_ + bytes({kIac, kSe}));
}

}  // namespace lorvex::bbshost::testing
