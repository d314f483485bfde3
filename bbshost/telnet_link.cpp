#include "bbshost/telnet_link.h"

#include <libtelnet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

#include "bbshost/terminal_type.h"

namespace lorvex::bbshost {
namespace {

// What the host does and asks the caller to do. Both sides agree to BINARY
// so that eight-bit glyphs (UTF-8 or code page 437) pass unharmed.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {-1, 0, 0},
};

// A caller that takes this long to accept more output has gone.
constexpr int kSendTimeoutMs = 30'000;
constexpr std::size_t kReadSize = 4096;

Charset initialCharset(CharsetChoice choice) { return choice == CharsetChoice::cp437 ? Charset::cp437 : Charset::utf8; }

}  // namespace

TelnetLink::TelnetLink(FileDescriptor socket, CharsetChoice choice)
    : socket_(std::move(socket)),
      choice_(choice),
      charset_(initialCharset(choice)),
      telnet_(telnet_init(kOptions, &TelnetLink::onEvent, 0, this), &telnet_free) {
  const int on = 1;
  ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const timeval sendTimeout{kSendTimeoutMs / 1000, 0};
  ::setsockopt(socket_.get(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
}

TelnetLink::~TelnetLink() = default;

void TelnetLink::negotiate(std::chrono::milliseconds wait) {
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_TTYPE);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_NAWS);
  if (!writeOut()) return;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!typeAnswered_ && !closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd descriptor{socket_.get(), POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) continue;
    EndpointInput early = read();
    in_.insert(0, early.bytes);  // typed during negotiation: kept for the door
  }
  // The first screen is painted in the charset chosen here.
  charsetChanged_.reset();
  resized_ = false;
}

EndpointInput TelnetLink::read() {
  EndpointInput input;
  if (!closed_) {
    char buffer[kReadSize];
    const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, 0);
    if (got > 0) {
      telnet_recv(telnet_.get(), buffer, static_cast<std::size_t>(got));
      if (!writeOut()) closed_ = true;
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      closed_ = true;
    }
  }
  input.bytes = std::exchange(in_, {});
  input.closed = closed_;
  input.charset = std::exchange(charsetChanged_, std::nullopt);
  input.repaint = std::exchange(resized_, false);
  return input;
}

bool TelnetLink::send(std::string_view bytes) {
  if (closed_) return false;
  telnet_send(telnet_.get(), bytes.data(), bytes.size());
  if (!writeOut()) closed_ = true;
  return !closed_;
}

// libtelnet hands output over in pieces (around every doubled IAC): they are
// gathered and go out together.
bool TelnetLink::writeOut() {
  std::string_view pending = out_;
  while (!pending.empty()) {
    const ssize_t written = ::send(socket_.get(), pending.data(), pending.size(), MSG_NOSIGNAL);
    if (written > 0) {
      pending.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    out_.clear();  // an error, or no room for the whole send timeout: the caller has gone
    return false;
  }
  out_.clear();
  return true;
}

void TelnetLink::onEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* self) {
  static_cast<TelnetLink*>(self)->handle(*event);
}

void TelnetLink::handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA: receiveData(event.data.buffer, event.data.size); break;
    case TELNET_EV_SEND: out_.append(event.data.buffer, event.data.size); break;
    case TELNET_EV_WILL:
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet_.get());
      break;
    case TELNET_EV_WONT:
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) typeAnswered_ = true;
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_IS) receiveTerminalType(event.ttype.name);
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt == TELNET_TELOPT_NAWS) receiveWindowSize(event.sub.buffer, event.sub.size);
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR: notes_.push_back(std::string("telnet: ") + event.error.msg); break;
    default: break;
  }
}

// Enter comes as CR NUL or CR LF (or CR alone): one Enter in every case,
// also when the pair is split across reads. A lone LF is Enter too.
void TelnetLink::receiveData(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char byte = data[i];
    const bool follower = byte == '\0' || byte == '\n';
    if (afterCarriageReturn_ && follower) {
      afterCarriageReturn_ = false;
      continue;
    }
    afterCarriageReturn_ = byte == '\r';
    in_.push_back(byte == '\n' ? '\r' : byte);
  }
}

void TelnetLink::receiveTerminalType(const char* name) {
  if (typeAnswered_) return;  // later answers cycle through other names
  typeAnswered_ = true;
  terminalType_ = name != nullptr ? name : "";
  notes_.push_back("caller's terminal type: " + terminalType_);
  if (choice_ != CharsetChoice::automatic) return;
  const Charset chosen = charsetForTerminalType(terminalType_);
  if (chosen != charset_) charsetChanged_ = chosen;
  charset_ = chosen;
}

void TelnetLink::receiveWindowSize(const char* data, std::size_t size) {
  if (size != 4) return;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  const TerminalSize window{byte(0) * 256 + byte(1), byte(2) * 256 + byte(3)};
  const bool changed = windowSize_ && (windowSize_->columns != window.columns || windowSize_->rows != window.rows);
  windowSize_ = window;
  resized_ = resized_ || changed;
  std::string note = "caller's window: " + std::to_string(window.columns) + "x" + std::to_string(window.rows);
  if (window.columns < 80 || window.rows < 25) note += ", smaller than the 80x25 the door draws";
  notes_.push_back(note);
}

}  // namespace lorvex::bbshost
