// The caller's telnet connection on any bytes a caller may send, read in
// pieces of any size, on a socket pair: no crash, the bytes handed to the
// host are what the caller typed (telnet's data with every command taken out
// but the editing functions that stand for keys, CR NUL and CR LF as one
// Enter), a read never hands on more bytes than came in, the window size is
// the caller's last NAWS, output held for the caller stays under its cap,
// what the host sends arrives as the same data (with a bell for each AYT),
// the notes for the host log go out as they come (never more than the bytes
// of telnet a caller sent: libtelnet warns twice for the three bytes IAC SB
// option inside a subnegotiation), and the link never reports a hang-up that
// did not happen (and does report the one at the end). During a transfer
// (the caller having agreed to BINARY both ways first) the caller's bytes
// reach the transfer as telnet's data exactly, Enter forms untouched, and
// the transfer's bytes reach the caller as the same data; once the caller
// refuses BINARY, as NVT has it (its CR NUL a CR; to it, a bare CR goes as
// CR NUL); after it the link reads keys again, where the transfer left the
// stream.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bbshost/caller/telnet_link.h"
#include "fuzz/telnet/telnet_wire_model.h"

namespace {

using lorvex::bbshost::CharsetChoice;
using lorvex::bbshost::FileDescriptor;
using lorvex::bbshost::TelnetLink;
using lorvex::bbshost::TelnetOrigin;
using lorvex::fuzzing::TelnetWireModel;

constexpr std::array<std::size_t, 8> kReadSizes = {1, 2, 3, 7, 16, 100, 1000, 4096};

// How the link is set up: the first byte of the input.
struct Setup {
  CharsetChoice choice;
  TelnetOrigin origin;
  bool negotiate;
  std::size_t readSize;
  bool transfer;
};

Setup setupFrom(std::uint8_t byte) {
  constexpr CharsetChoice kChoices[] = {CharsetChoice::automatic, CharsetChoice::cp437, CharsetChoice::utf8,
                                        CharsetChoice::automatic};
  return Setup{kChoices[byte & 3], (byte & 4) != 0 ? TelnetOrigin::inherited : TelnetOrigin::accepted,
               (byte & 8) != 0, kReadSizes[(byte >> 4) % kReadSizes.size()], (byte & 0x80) != 0};
}

void check(bool property) {
  if (!property) std::abort();
}

// The caller's end: what it writes, and what the host's output says as telnet.
class Caller {
 public:
  explicit Caller(FileDescriptor socket) : socket_(std::move(socket)) {}

  void send(std::string_view bytes) const {
    check(::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()));
  }
  // Takes in bytes the host's side sends by another way (a transfer's
  // writes); nvt: the caller refused to take BINARY, so the host's CR NUL is
  // a CR.
  void takeFromHost(std::string_view bytes, bool nvt) {
    const std::size_t before = fromHost_.data().size();
    fromHost_.feed(bytes);
    for (const char byte : std::string_view(fromHost_.data()).substr(before)) {
      const bool nvtsNul = nvt && transferAfterCarriageReturn_ && byte == '\0';
      transferAfterCarriageReturn_ = nvt && byte == '\r';  // a CR sent in BINARY stands alone
      if (!nvtsNul) transferData_.push_back(byte);
    }
  }
  // Takes in all the host has sent so far.
  void receive() {
    std::array<char, 65536> buffer{};
    for (;;) {
      const ssize_t got = ::recv(socket_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got <= 0) return;
      fromHost_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
  }
  const std::string& dataFromHost() const { return fromHost_.data(); }
  // The data of what came by takeFromHost, as the caller reads it.
  const std::string& transferDataFromHost() const { return transferData_; }
  void hangUp() { socket_.close(); }

 private:
  FileDescriptor socket_;
  TelnetWireModel fromHost_;
  std::string transferData_;
  bool transferAfterCarriageReturn_ = false;
};

// What the host side made of the caller's bytes.
struct HostSide {
  std::string handedOn;  // every read's bytes
  std::string sent;      // what the host sent back: a bell for each AYT as it is read, the echoes
};

// One piece from the caller, read by the host (with bells, one a completed
// AYT, answered in the read), echoed as the chat does.
void exchange(TelnetLink& link, Caller& caller, std::string_view piece, std::size_t bells, HostSide& host) {
  caller.send(piece);
  const lorvex::bbshost::EndpointInput input = link.read();
  check(!input.closed);
  check(input.bytes.size() <= piece.size());
  host.handedOn += input.bytes;
  host.sent.append(bells, '\a');
  if (bells > 0) check(input.repaint);
  check(link.send(input.bytes));
  host.sent += input.bytes;
  check(link.heldBytes() <= lorvex::bbshost::kHeldOutputCap);
  caller.receive();
}

void checkWindowSize(const TelnetLink& link, const TelnetWireModel& model) {
  const auto window = link.windowSize();
  const auto expected = model.windowSize();
  check(window.has_value() == expected.has_value());
  if (window) check(window->columns == expected->columns && window->rows == expected->rows);
}

// A transfer over the link, on the caller's bytes.
void checkTransfer(TelnetLink& link, Caller& caller, std::string_view wire, std::size_t readSize) {
  caller.send(std::string_view("\xff\xfb\x00\xff\xfd\x00", 6));  // WILL BINARY, DO BINARY
  check(!link.read().closed);
  caller.receive();
  lorvex::transfer::CallerLink& transfer = link.transferLink();
  check(transfer.beginBinary());
  TelnetWireModel model;
  std::string received;
  for (; !wire.empty(); wire.remove_prefix(std::min(wire.size(), readSize))) {
    const std::string_view piece = wire.substr(0, readSize);
    model.feed(piece);
    const lorvex::transfer::LinkInput input = transfer.decode(piece);
    check(input.data.size() <= piece.size());
    received += input.data;
    const bool nvt = model.takesBinary() == false;
    caller.takeFromHost(input.answer, nvt);
    caller.takeFromHost(transfer.encode(input.data), nvt);
  }
  transfer.endBinary();
  check(received == model.nvtData());
  check(caller.transferDataFromHost() == received);
  // The stream goes on: a key after a command the transfer left unfinished is read as telnet says.
  const std::size_t before = model.data().size();
  model.feed("k");
  caller.send("k");
  check(link.read().bytes == model.data().substr(before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Setup setup = setupFrom(data[0]);
  std::string_view wire(reinterpret_cast<const char*>(data) + 1, size - 1);

  int ends[2];
  check(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
  TelnetLink link(FileDescriptor(ends[0]), setup.choice, setup.origin);
  std::size_t notes = 0;
  link.setNoteSink([&notes](std::string_view, std::string_view) { ++notes; });
  const std::size_t sent = wire.size();
  Caller caller{FileDescriptor(ends[1])};
  if (setup.negotiate) link.negotiate(std::chrono::milliseconds(0));
  if (setup.transfer) {
    checkTransfer(link, caller, wire, setup.readSize);
    return 0;
  }

  TelnetWireModel model;
  HostSide host;
  for (; !wire.empty(); wire.remove_prefix(std::min(wire.size(), setup.readSize))) {
    const std::string_view piece = wire.substr(0, setup.readSize);
    const std::size_t asked = model.areYouThere();
    model.feed(piece);
    exchange(link, caller, piece, model.areYouThere() - asked, host);
  }
  check(host.handedOn == lorvex::fuzzing::typedKeys(model.typed()));
  check(caller.dataFromHost() == host.sent);
  checkWindowSize(link, model);
  check(notes <= sent + 2);

  caller.hangUp();
  check(link.read().closed);
  check(!link.send("after"));
  return 0;
}
