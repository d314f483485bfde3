#include "bbshost/console/attach_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/console_socket.h"
#include "bbshost/console/door_list.h"
#include "bbshost/console/door_owner.h"
#include "bbshost/console/door_table.h"
#include "bbshost/local/local_terminal.h"
#include "bbshost/local/signal_watch.h"

namespace lorvex::bbshost::console {
namespace {

enum class Ending { detached, doorClosed, terminalClosed, signalled };

// A door that neither takes the connection nor answers by then is stopped
// or stuck: the sysop is told so instead of waiting for good.
constexpr std::chrono::seconds kAnswerWait{5};

struct Outcome {
  Ending ending = Ending::detached;
  int signal = 0;
};

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void say(const AttachTerminal& terminal, const std::string& line) {
  const std::string text = "bbshost: " + line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(terminal.messages, text.data(), text.size());
}

// The host's answer, its line read byte by byte so that none of the screen
// after it is taken.
ConsoleReply awaitReply(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  char byte = 0;
  while (line.size() <= kMaxProtocolLine) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd descriptor{fd, POLLIN, 0};
    const int ready =
        ::poll(&descriptor, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return {false, "the door does not answer (it is stopped, or stuck)"};
    const ssize_t count = ready > 0 ? ::recv(fd, &byte, 1, 0) : -1;
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return {false, "the door closed the connection"};
    if (byte == '\n') return parseReply(line);
    line.push_back(byte);
  }
  return parseReply(line);
}

bool ready(const pollfd& descriptor) { return (descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0; }

// The door's output to the terminal; an ending when either has gone.
std::optional<Ending> relayScreen(int socket, LocalTerminal& terminal) {
  std::array<char, 16 * 1024> buffer{};
  const ssize_t count = ::recv(socket, buffer.data(), buffer.size(), 0);
  if (count < 0 && errno == EINTR) return std::nullopt;
  if (count <= 0) return Ending::doorClosed;
  if (!terminal.send(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) return Ending::terminalClosed;
  return std::nullopt;
}

// The sysop's keys to the door, up to Ctrl-]; a watcher's nowhere. An
// ending when that ends the visit.
std::optional<Ending> relayKeys(int socket, LocalTerminal& terminal, AttachMode mode) {
  const EndpointInput input = terminal.read();
  if (input.closed) return Ending::terminalClosed;
  const std::string_view keys = input.bytes;
  const std::size_t detach = keys.find(kDetachKey);
  if (mode == AttachMode::sysop && !sendAll(socket, keys.substr(0, detach))) return Ending::doorClosed;
  if (detach != std::string_view::npos) return Ending::detached;
  return std::nullopt;
}

// While the terminal holds output it takes no more from the door: the
// socket fills and the host holds the rest, up to its cap, past which it
// paints this terminal afresh once it reads again. Reading on would only
// pile stale screens here until they were dropped with nobody to repaint.
Outcome relay(int socket, LocalTerminal& terminal, SignalWatch& signals, AttachMode mode) {
  std::array<pollfd, 4> descriptors{{{socket, POLLIN, 0},
                                     {terminal.inputDescriptor(), POLLIN, 0},
                                     {signals.descriptor(), POLLIN, 0},
                                     {-1, POLLOUT, 0}}};
  for (;;) {
    const int held = terminal.heldOutputDescriptor();
    descriptors[0].fd = held < 0 ? socket : -1;
    descriptors[3].fd = held;
    if (::poll(descriptors.data(), descriptors.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return {Ending::terminalClosed};
    }
    if (ready(descriptors[2])) {
      // A resized terminal changes nothing: the door's screen is 80x25.
      const auto signal = signals.take();
      if (signal && *signal != SIGWINCH) return {Ending::signalled, *signal};
    }
    // A terminal found gone here fails the next send, which ends the visit.
    if (descriptors[3].revents != 0) terminal.sendHeld();
    if (ready(descriptors[0])) {
      if (const auto ending = relayScreen(socket, terminal)) return {*ending};
    }
    if (ready(descriptors[1])) {
      if (const auto ending = relayKeys(socket, terminal, mode)) return {*ending};
    }
  }
}

// The connection ends when the door ends, however it ends (a door killed
// says no goodbye), and when a running door puts this terminal out; a door
// that still answers on its socket is the one that goes on.
std::string closedText(const std::filesystem::path& socketPath) {
  if (askDoor(socketPath).status) return "the door has closed the sysop console; the door goes on.";
  return "the door has ended.";
}

// Below the door's 25 rows, in plain colours, so the shell's prompt stands clear.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[25;1H\r\n";

int report(const Outcome& outcome, const std::filesystem::path& socketPath, const AttachTerminal& terminal,
           AttachMode mode, const std::optional<TerminalSize>& smallTerminal) {
  const bool watching = mode == AttachMode::watch;
  // Said once the door's screen is gone: said before, the door's screen would paint over it.
  if (const auto& size = smallTerminal) {
    say(terminal, "this terminal was " + std::to_string(size->columns) + "x" + std::to_string(size->rows) +
                      " when it attached; the door draws 80x25, so part of it did not show.");
  }
  switch (outcome.ending) {
    case Ending::detached:
    case Ending::terminalClosed:
      say(terminal,
          std::string(watching ? "stopped watching" : "detached") + "; the door goes on. " +
              (watching ? "Watch again with: bbshost attach --watch " : "Attach again with: bbshost attach ") +
              terminalSafe(socketPath.string()));
      return 0;
    case Ending::doorClosed:
      say(terminal, closedText(socketPath));
      return 0;
    case Ending::signalled:
      say(terminal, "stopped by signal " + std::to_string(outcome.signal) + "; the door goes on.");
      return 128 + outcome.signal;
  }
  return 0;
}

// Relays until the end; the terminal is back in its own mode when this
// returns. A terminal smaller than the door's screen has its size kept.
Outcome attached(int socket, const AttachTerminal& terminal, AttachMode mode,
                 std::optional<TerminalSize>& smallTerminal) {
  // Signals are watched before raw mode starts and after it ends, so none
  // can end the program with the terminal raw.
  SignalWatch signals;
  LocalTerminal local(terminal.input, terminal.output);
  const std::optional<TerminalSize> size = local.size();
  if (size && (size->columns < 80 || size->rows < 25)) smallTerminal = size;
  local.enterRawMode();
  const Outcome outcome = relay(socket, local, signals, mode);
  local.send(kLeaveScreen);
  return outcome;
}

}  // namespace

int runAttachClient(const std::filesystem::path& socketPath, const AttachTerminal& terminal, AttachMode mode,
                    std::optional<uid_t> owner) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  std::string problem;
  // The relay writes to the door whole: the connection blocks once made.
  const FileDescriptor socket = connectToConsole(socketPath, problem, deadline);
  if (!socket.valid()) {
    say(terminal, "cannot attach to " + terminalSafe(socketPath.string()) + ": " + problem);
    return 1;
  }
  // Before the greeting: an impostor learns nothing, and shows nothing.
  if (const auto refused = listenerRefusal(socket.get(), owner)) {
    say(terminal, "cannot attach to " + terminalSafe(socketPath.string()) + ": " + *refused);
    return 1;
  }
  // A host that refuses at once may have closed before the greeting got
  // there; its reason is waiting all the same.
  const ConsoleRole role = mode == AttachMode::watch ? ConsoleRole::watcher : ConsoleRole::sysop;
  [[maybe_unused]] const bool greeted = sendAll(socket.get(), greetingLine(terminal.charset, role));
  const ConsoleReply reply = awaitReply(socket.get(), deadline);
  if (!reply.accepted) {
    say(terminal, "cannot attach to " + terminalSafe(socketPath.string()) + ": " + reply.reason);
    return 1;
  }
  try {
    std::optional<TerminalSize> smallTerminal;
    const Outcome outcome = attached(socket.get(), terminal, mode, smallTerminal);
    return report(outcome, socketPath, terminal, mode, smallTerminal);
  } catch (const std::runtime_error& error) {
    say(terminal, error.what());
    return 1;
  }
}

}  // namespace lorvex::bbshost::console
