#include "bbshost/caller/telnet_link.h"

#include <libtelnet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "bbshost/terminal/terminal_type.h"

namespace lorvex::bbshost {
namespace {

// What the host does and asks the caller to do. Both sides agree to BINARY
// so that eight-bit glyphs (UTF-8 or code page 437) pass unharmed.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {-1, 0, 0},
};

constexpr std::size_t kReadSize = 4096;
// How long a caller may take to answer the BINARY a transfer asks for. A
// caller that agreed to it with the BBS before may not answer at all.
constexpr std::chrono::milliseconds kBinaryWait{3000};

// The topics of the link's notes: the host log counts a burst of one topic
// instead of writing each.
constexpr std::string_view kWindowTopic = "caller's window changed";
constexpr std::string_view kWindowAskTopic = "caller's window asked for";
constexpr std::string_view kTelnetTopic = "telnet warned";
constexpr std::string_view kTypeTopic = "caller's terminal type";
constexpr std::string_view kEarlyTopic = "caller typed through the negotiation";
constexpr std::string_view kEchoTopic = "caller's echo";
constexpr std::string_view kCharsetTopic = "caller's character set";

std::string charsetName(ansi::Charset charset) { return charset == ansi::Charset::cp437 ? "code page 437" : "UTF-8"; }

// Why the caller gets the character set it gets, and how the sysop would
// change it.
std::string charsetReason(CharsetChoice choice, ansi::Charset charset, const std::string& terminalType) {
  if (choice != CharsetChoice::automatic) return "as --caller-charset says";
  const std::string other = charset == ansi::Charset::cp437 ? "utf8" : "cp437";
  const std::string why = terminalType.empty()              ? "it gave no terminal type"
                          : charset == ansi::Charset::cp437 ? terminalType + " is a BBS terminal's type"
                                                            : terminalType + " is not a BBS terminal's type";
  return why + " (--caller-charset " + other + " to change)";
}

ansi::Charset initialCharset(CharsetChoice choice) { return choice == CharsetChoice::cp437 ? ansi::Charset::cp437 : ansi::Charset::utf8; }

bool holdsIac(std::string_view bytes) { return bytes.find(static_cast<char>(TELNET_IAC)) != std::string_view::npos; }

// A CR that ends the bytes may yet be followed by an LF: CR NUL LF reads as
// CR LF all the same.
std::string withNulAfterBareCr(std::string_view bytes) {
  std::string nvt;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    nvt.push_back(bytes[i]);
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) nvt.push_back('\0');
  }
  return nvt;
}

}  // namespace

// The link as runTransfer uses it: the socket read and written by the relay,
// telnet taken apart here.
class TelnetLink::Transfer final : public transfer::CallerLink {
 public:
  explicit Transfer(TelnetLink& link) : link_(link) {}
  int inputDescriptor() const override { return link_.socket_.get(); }
  int outputDescriptor() const override { return link_.socket_.get(); }
  transfer::LinkInput decode(std::string_view wire) override { return link_.transferDecode(wire); }
  std::string encode(std::string_view data) override { return link_.transferEncode(data); }
  bool beginBinary() override { return link_.beginBinary(); }
  void endBinary() override { link_.endBinary(); }

 private:
  TelnetLink& link_;
};

TelnetLink::TelnetLink(FileDescriptor socket, CharsetChoice choice, TelnetOrigin origin)
    : socket_(std::move(socket)),
      settings_(socket_.get(), origin == TelnetOrigin::inherited),
      choice_(choice),
      charset_(initialCharset(choice)),
      telnet_(telnet_init(kOptions, &TelnetLink::onEvent, 0, this), &telnet_free),
      transfer_(std::make_unique<Transfer>(*this)),
      scan_([this](unsigned char command, unsigned char option) {
        scannedCommands_.push_back({scan_.bytesFed(), command, option});
      }) {}

TelnetLink::~TelnetLink() = default;

transfer::CallerLink& TelnetLink::transferLink() { return *transfer_; }

void TelnetLink::negotiate(std::chrono::milliseconds wait) {
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_TTYPE);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_NAWS);
  if (!writeOut()) {
    closed_ = true;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Typed meanwhile: kept for the door, as much as a read of the session
  // would hold; the caller's sender waits for the rest.
  while (!typeAnswered_ && in_.size() < kEarlyInputHeld && readUntil(deadline)) {
  }
  if (!typeAnswered_ && in_.size() >= kEarlyInputHeld) {
    note(kEarlyTopic, "the caller typed on through the telnet negotiation: not waiting for its terminal type");
  }
  if (closed_) return;  // nobody to send anything
  // The first screen is painted in the charset chosen here.
  charsetChanged_.reset();
  resized_ = false;
  negotiated_ = true;
  noteCharset();
}

// What the caller is sent, and why: a BBS terminal and a UTF-8 terminal
// that get each other's set show boxes and shades as wrong glyphs.
void TelnetLink::noteCharset() const {
  std::string text =
      "sending the caller " + charsetName(charset_) + ": " + charsetReason(choice_, charset_, terminalType_);
  if (isNonAnsiTerminalType(terminalType_)) {
    text += "; " + terminalType_ + " is not an ANSI terminal, and the door draws ANSI all the same";
  }
  note(kCharsetTopic, text);
}

bool TelnetLink::readUntil(std::chrono::steady_clock::time_point deadline) {
  if (closed_) return false;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd descriptor{socket_.get(), POLLIN, 0};
  if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) return true;
  receiveWaiting();
  return !closed_;
}

// What the socket holds now, taken in (answers to it written out); an end of
// the connection or an error closes the link.
void TelnetLink::receiveWaiting() {
  char buffer[kReadSize];
  const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
  if (got > 0) {
    receive(std::string_view(buffer, static_cast<std::size_t>(got)));
    if (!writeOut()) closed_ = true;
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    closed_ = true;
  }
}

EndpointInput TelnetLink::read() {
  EndpointInput input;
  if (!closed_) receiveWaiting();
  input.bytes = std::exchange(in_, {});
  input.closed = closed_;
  input.charset = std::exchange(charsetChanged_, std::nullopt);
  const bool resized = std::exchange(resized_, false);
  const bool asked = std::exchange(areYouThere_, false);
  input.repaint = resized || asked || (callerEchoes_ && !input.bytes.empty());
  return input;
}

// Output without an IAC is what libtelnet would hand back unchanged (the
// host never turns compression on), so the usual echo goes straight out.
bool TelnetLink::send(std::string_view bytes) {
  if (closed_) return false;
  if (holdsIac(bytes)) {
    telnet_send(telnet_.get(), bytes.data(), bytes.size());
    if (!writeOut()) closed_ = true;
  } else if (!queue_.write(socket_.get(), bytes)) {
    closed_ = true;
  }
  return !closed_;
}

// libtelnet hands output over in pieces (around every doubled IAC): they are
// gathered and go out together.
bool TelnetLink::writeOut() {
  if (out_.empty()) return true;
  const bool written = queue_.write(socket_.get(), out_);
  out_.clear();
  return written;
}

void TelnetLink::note(std::string_view topic, std::string_view text) const {
  if (noteSink_) noteSink_(topic, text);
}

int TelnetLink::heldOutputDescriptor() const { return !closed_ && queue_.holding() ? socket_.get() : -1; }

bool TelnetLink::sendHeld() {
  if (closed_) return false;
  if (!queue_.writeHeld(socket_.get())) {
    closed_ = true;
    return false;
  }
  return queue_.takeCaughtUp();
}

std::optional<int> TelnetLink::terminalColumns() const {
  return windowSize_ ? std::optional<int>(windowSize_->columns) : std::nullopt;
}

void TelnetLink::onEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* self) {
  static_cast<TelnetLink*>(self)->handle(*event);
}

void TelnetLink::handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA: receiveData(event.data.buffer, event.data.size); break;
    case TELNET_EV_SEND: out_.append(event.data.buffer, event.data.size); break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT: negotiated(event); break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_IS) receiveTerminalType(event.ttype.name);
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt == TELNET_TELOPT_NAWS) receiveWindowSize(event.sub.buffer, event.sub.size);
      break;
    case TELNET_EV_IAC: callerFunction(event.iac.cmd); break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR: note(kTelnetTopic, std::string("telnet: ") + event.error.msg); break;
    default: break;
  }
}

// Plain data outside any command (nearly every read: a key, a paste) is
// what libtelnet would hand on unchanged, the scan and libtelnet reading
// the stream alike; it goes straight on. Otherwise libtelnet reads up to
// each option command the scan found before the command takes effect, so
// that a caller's word (WONT BINARY) counts from its place in the stream.
void TelnetLink::receive(std::string_view wire) {
  if (scan_.betweenCommands() && !holdsIac(wire)) {
    receiveData(wire.data(), wire.size());
    return;
  }
  const std::uint64_t start = scan_.bytesFed();
  const std::string forLibtelnet = scan_.feed(wire);
  std::size_t read = 0;
  for (const ScannedCommand& scanned : std::exchange(scannedCommands_, {})) {
    const auto end = static_cast<std::size_t>(scanned.end - start);
    telnet_recv(telnet_.get(), forLibtelnet.data() + read, end - read);
    read = end;
    callerCommand(scanned.command, scanned.option);
  }
  telnet_recv(telnet_.get(), forLibtelnet.data() + read, forLibtelnet.size() - read);
}

void TelnetLink::negotiated(const telnet_event_t& event) {
  if (event.neg.telopt != TELNET_TELOPT_TTYPE) return;
  if (event.type == TELNET_EV_WILL) telnet_ttype_send(telnet_.get());
}

// A telnet client may send keys as the telnet functions they stand for
// (PuTTY's "Keyboard sends Telnet special commands": Backspace as EC,
// Ctrl-C as IP, Ctrl-Z as SUSP): they reach the door as those keys. AYT
// asks for evidence that the host is there: a bell, and the caller's screen
// painted afresh, as a client that asks from a prompt of its own (telnet's
// "send ayt") has written that prompt over the chat. During a transfer the
// connection is the transfer's, and nothing is added to it.
void TelnetLink::callerFunction(unsigned char function) {
  if (transferring_) return;
  switch (function) {
    case TELNET_EC: receiveData("\b", 1); break;
    case TELNET_IP: receiveData("\x03", 1); break;
    case TELNET_SUSP: receiveData("\x1a", 1); break;
    case TELNET_AYT:
      out_.push_back('\a');
      areYouThere_ = true;
      break;
    default: break;
  }
}

// Commands read off the wire, refusals included, which libtelnet does not
// report: a caller that answers DO TTYPE with WONT has no type to give, and
// negotiate() need not wait for one.
void TelnetLink::callerCommand(unsigned char command, unsigned char option) {
  if (option == TELNET_TELOPT_TTYPE && command == TELNET_WONT && !typeAnswered_) {
    typeAnswered_ = true;
    note(kTypeTopic, "the caller gives no terminal type (WONT TTYPE)");
  }
  if (option == TELNET_TELOPT_BINARY) binaryCommand(command);
  if (option == TELNET_TELOPT_ECHO) echoCommand(command);
}

// A caller that says DONT to the host's echo echoes locally, as a telnet in
// line mode does: every line it sends has been written over the chat at its
// cursor, so its screen is painted afresh when the line comes.
void TelnetLink::echoCommand(unsigned char command) {
  if (command != TELNET_DO && command != TELNET_DONT) return;
  const bool echoes = command == TELNET_DONT;
  if (echoes == callerEchoes_) return;
  callerEchoes_ = echoes;
  note(kEchoTopic, echoes ? "the caller echoes what it types itself (DONT ECHO): its screen is painted afresh "
                            "after each line"
                          : "the caller leaves the echo to the host again (DO ECHO)");
}

// The host takes BINARY both ways whenever the caller offers or asks, so
// the caller's own words say where it stands: WILL and WONT for what it
// sends, DO and DONT for what the host sends.
void TelnetLink::binaryCommand(unsigned char command) {
  switch (command) {
    case TELNET_WILL: binaryIn_ = Binary::on; break;
    case TELNET_WONT: binaryIn_ = Binary::off; break;
    case TELNET_DO: binaryOut_ = Binary::on; break;
    case TELNET_DONT: binaryOut_ = Binary::off; break;
    default: break;
  }
}

// Enter comes as CR NUL or CR LF (or CR alone): one Enter in every case,
// also when the pair is split across reads. A lone LF is Enter too. During a
// transfer the data is the transfer's.
void TelnetLink::receiveData(const char* data, std::size_t size) {
  if (transferring_) {
    receiveTransferData(data, size);
    return;
  }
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

// Left exactly as it came, but for a caller that refused to send BINARY: it
// sends a bare CR as CR NUL (RFC 854), and that NUL is telnet's, not the
// transfer's. An escaped transfer has no NUL of its own to lose.
void TelnetLink::receiveTransferData(const char* data, std::size_t size) {
  const bool folds = binaryIn_ == Binary::off;
  for (std::size_t i = 0; i < size; ++i) {
    const bool telnetsNul = folds && afterCarriageReturn_ && data[i] == '\0';
    afterCarriageReturn_ = data[i] == '\r';
    if (!telnetsNul) transferIn_.push_back(data[i]);
  }
}

void TelnetLink::receiveTerminalType(const char* name) {
  if (typeAnswered_) return;  // later answers cycle through other names
  typeAnswered_ = true;
  terminalType_ = name != nullptr ? name : "";
  note(kTypeTopic, "caller's terminal type: " + terminalType_);
  askForDoorWindow();
  if (choice_ != CharsetChoice::automatic) return;
  const ansi::Charset chosen = charsetForTerminalType(terminalType_);
  if (chosen != charset_) charsetChanged_ = chosen;
  charset_ = chosen;
  // A type that comes after the wait changes the set from the next screen on.
  if (negotiated_) noteCharset();
}

void TelnetLink::receiveWindowSize(const char* data, std::size_t size) {
  if (size != 4) return;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  const TerminalSize window{byte(0) * 256 + byte(1), byte(2) * 256 + byte(3)};
  const bool changed = windowSize_ && (windowSize_->columns != window.columns || windowSize_->rows != window.rows);
  windowSize_ = window;
  resized_ = resized_ || changed;
  std::string text = "caller's window: " + std::to_string(window.columns) + "x" + std::to_string(window.rows);
  // A client that does not know its size sends 0 for it (RFC 1073).
  if (window.columns == 0 || window.rows == 0) {
    text += ", a size not known to the caller's terminal";
  } else if (window.columns < 80 || window.rows < 25) {
    text += ", smaller than the 80x25 the door draws";
  } else if (windowAsked_) {
    text += ", as the host asked";
  }
  note(kWindowTopic, text);
  askForDoorWindow();
}

// A window of 80x24 (PuTTY's, xterm's and macOS Terminal's default) shows
// the door's 80x25 screen without its last row, and what is drawn there
// lands on row 24 or scrolls the screen. The caller's terminal is asked once
// to be at least 80x25 (CSI 8;rows;columns t): PuTTY and macOS Terminal
// resize, xterm, Windows Terminal and xterm.js ignore it, and the window
// size that follows a resize repaints the caller's screen. Only a VT-class
// terminal is asked: a BBS terminal (ANSI.SYS and those after it), a MUD
// client or one of unknown type may print what it does not know. Neither is
// one whose size is unknown, nor one sent code page 437.
void TelnetLink::askForDoorWindow() {
  if (windowAsked_ || transferring_ || !windowSize_ || !typeAnswered_) return;
  const TerminalSize window = *windowSize_;
  if (window.columns == 0 || window.rows == 0 || (window.columns >= 80 && window.rows >= 25)) return;
  if (charset_ == ansi::Charset::cp437 || !isVtTerminalType(terminalType_)) return;
  windowAsked_ = true;
  const int rows = std::max(window.rows, 25);
  const int columns = std::max(window.columns, 80);
  out_ += "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
  note(kWindowAskTopic, "asked the caller's terminal to make its window " + std::to_string(columns) + "x" +
                            std::to_string(rows) + " (CSI 8;" + std::to_string(rows) + ";" + std::to_string(columns) +
                            " t); a terminal that does not allow it leaves it as it is");
}

// The transfer: data as it is (IAC IAC undone, commands answered through the
// relay), IAC doubled going out.
transfer::LinkInput TelnetLink::transferDecode(std::string_view wire) {
  receive(wire);
  return {std::exchange(transferIn_, {}), std::exchange(out_, {})};
}

// A caller that refused to take BINARY reads what comes as telnet's NVT,
// where a CR is followed by LF or NUL, and the NUL is dropped (RFC 854): a
// bare CR (the end of every hex header) goes as CR NUL, so it arrives as the
// CR it was.
std::string TelnetLink::transferEncode(std::string_view data) {
  if (binaryOut_ == Binary::off) {
    const std::string nvt = withNulAfterBareCr(data);
    telnet_send(telnet_.get(), nvt.data(), nvt.size());
  } else {
    telnet_send(telnet_.get(), data.data(), data.size());
  }
  return std::exchange(out_, {});
}

// BINARY both ways, asked for where the caller has not said yet; a caller
// who said no is not asked again, and the transfer escapes what telnet would
// change instead.
bool TelnetLink::beginBinary() {
  transferring_ = true;
  transferIn_.clear();
  if (binaryIn_ == Binary::off || binaryOut_ == Binary::off) return false;
  if (binaryOut_ == Binary::unknown) telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  if (binaryIn_ == Binary::unknown) telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
  if (!writeOut()) closed_ = true;
  const auto deadline = std::chrono::steady_clock::now() + kBinaryWait;
  const auto settled = [this] {
    return (binaryIn_ == Binary::on && binaryOut_ == Binary::on) || binaryIn_ == Binary::off ||
           binaryOut_ == Binary::off;
  };
  while (!settled() && readUntil(deadline)) {
  }
  return binaryIn_ == Binary::on && binaryOut_ == Binary::on;
}

// BINARY stays on: the host asks for it at the start for its own eight-bit
// output, and a BBS that handed the connection over may have had it on
// before (a caller that agreed already need not answer again), while
// eight-bit data does no harm to one that had it off.
void TelnetLink::endBinary() {
  transferring_ = false;
  afterCarriageReturn_ = false;
  transferIn_.clear();
}

}  // namespace lorvex::bbshost
