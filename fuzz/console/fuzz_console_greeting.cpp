// The console's first lines on any bytes a client may send. The parsers: a
// greeting names a character set exactly when it is one of the two lines
// greetingLine writes; a reply is accepted exactly when it is "OK", and a
// refusal's reason reads back as written. The server, on a real socket, read
// in pieces of any size: no crash; nothing of what a client sends reaches the
// door before a whole greeting line of at most 256 bytes; after one, the
// client is attached in the charset it named and every later byte reaches the
// door as it came; any other first line (or one too long) gets the client
// dropped, refused with a reason when the line ended.
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/console_server.h"
#include "bbshost/console/console_socket.h"
#include "fuzz/support/scratch_directory.h"

namespace {

namespace console = lorvex::bbshost::console;
using lorvex::ansi::Charset;

constexpr std::array<std::size_t, 6> kPieceSizes = {1, 2, 5, 17, 300, 4096};

void check(bool property) {
  if (!property) std::abort();
}

void checkParsers(std::string_view line) {
  const std::optional<console::Greeting> named = console::parseGreeting(line);
  if (named) check(console::greetingLine(named->charset, named->role) == std::string(line) + "\n");
  for (const console::ConsoleRole role : {console::ConsoleRole::sysop, console::ConsoleRole::watcher}) {
    for (const Charset charset : {Charset::utf8, Charset::cp437}) {
      if (console::greetingLine(charset, role) != std::string(line) + "\n") continue;
      check(named && named->charset == charset && named->role == role);
    }
  }
  const console::ConsoleReply reply = console::parseReply(line);
  check(reply.accepted == (line == "OK"));
  if (line.starts_with("NO ")) check(reply.reason == line.substr(3));
  if (!reply.accepted) check(!reply.reason.empty() || line == "NO ");
  const std::string reason(line.substr(0, line.find('\n')));
  std::string refusal = console::refusalLine(reason);
  check(refusal.back() == '\n');
  refusal.pop_back();
  const console::ConsoleReply refused = console::parseReply(refusal);
  check(!refused.accepted && refused.reason == reason);
}

// What the server must make of the bytes: the first line decides. A
// watcher's or a status request's stream is only run, for crashes: what
// the server makes of those is its own (a screen without keys, one line).
struct Expected {
  bool lineEnded;
  bool accepted;
  std::optional<Charset> charset;
  std::string keys;
  bool modelled = true;
};

Expected expectedFrom(std::string_view stream) {
  const std::size_t end = stream.find('\n');
  const std::string_view line = stream.substr(0, end);
  if (line.size() > console::kMaxProtocolLine || end == std::string_view::npos) return {false, false, {}, {}};
  const std::optional<console::Greeting> greeting = console::parseGreeting(line);
  if (!greeting) return {true, false, {}, {}};
  if (greeting->role != console::ConsoleRole::sysop) return {true, true, {}, {}, false};
  return {true, true, greeting->charset, std::string(stream.substr(end + 1))};
}

std::string receiveAll(int fd, bool& ended) {
  std::string bytes;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got == 0) ended = true;
    if (got <= 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

// What reached the door, and in which charset the terminal said it was.
struct DoorSide {
  std::string keys;
  std::optional<Charset> charset;
};

DoorSide sendInPieces(console::ConsoleServer& server, int client, std::string_view stream, std::size_t pieceSize) {
  DoorSide door;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    const std::string_view piece = stream.substr(at, pieceSize);
    // A client the server dropped can send no more.
    if (::send(client, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) break;
    const lorvex::bbshost::EndpointInput input = server.read();
    check(!input.closed);
    door.keys += input.bytes;
    if (input.charset) door.charset = input.charset;
  }
  return door;
}

void checkAnswer(int client, const Expected& expected) {
  bool ended = false;
  const std::string answer = receiveAll(client, ended);
  if (expected.accepted) {
    check(answer == std::string(console::kAcceptLine) + "screen" && !ended);
  } else if (expected.lineEnded) {
    check(answer.starts_with("NO ") && answer.ends_with("\n") && ended);
  } else {
    check(answer.empty());
  }
}

void checkServer(std::string_view stream, std::size_t pieceSize) {
  const lorvex::fuzzing::ScratchDirectory logs;
  console::ConsoleServer server(console::consoleSocketPath(logs.path(), ::getpid()));
  std::string problem;
  const lorvex::bbshost::FileDescriptor client = console::connectToConsole(server.path(), problem);
  check(client.valid());

  const Expected expected = expectedFrom(stream);
  const DoorSide door = sendInPieces(server, client.get(), stream, pieceSize);
  if (!expected.modelled) return;
  check(server.attached() == expected.accepted);
  check(door.keys == expected.keys && door.charset == expected.charset);
  if (expected.accepted) check(server.send("screen"));
  checkAnswer(client.get(), expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceSize = kPieceSizes[data[0] % kPieceSizes.size()];
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  checkParsers(stream.substr(0, stream.find('\n')));
  checkServer(stream, pieceSize);
  return 0;
}
