/*
 * Serves the terminals of one door from the caller's thread. Each read() accepts connections,
 * reads the clients, passes on held output and removes those that have gone. A connection has no
 * role until its first line is complete and refusal() lets it pass; admit() then gives it one and
 * asks for a repaint through the EndpointInput. Loops over the clients only mark them gone, and
 * forgetGone() erases them afterwards, so no loop loses the element it stands on.
 */
#include "bbshost/console/console_server.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace lorvex::bbshost::console {
namespace {

// One read() takes at most this much from each terminal, so a flood cannot
// hold up the door; the rest waits for the next call.
constexpr std::size_t kReadPerCall = 64 * 1024;

// Told to a terminal that connects when the door has no descriptor for it.
constexpr std::string_view kOverTheLimit =
    "The door has no file descriptor left for another terminal: raise its open files limit (ulimit -n).";

FileDescriptor openSpare() { return FileDescriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

// Told, on their own screens, to the watchers a sysop with another
// character set pushes out, before their connection ends.
constexpr std::string_view kOtherCharset =
    "\x1b[0m\r\nbbshost: the sysop attached from a terminal of another character set; watch from one like it.\r\n";

void refuse(int fd, std::string_view reason) {
  const std::string line = refusalLine(reason);
  // A new connection has room for one short line.
  [[maybe_unused]] const ssize_t sent = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::string charsetName(ansi::Charset charset) {
  return charset == ansi::Charset::utf8 ? "UTF-8" : "code page 437";
}

}  // namespace

ConsoleServer::ConsoleServer(std::filesystem::path path, DoorIdentity door)
    : socket_(std::move(path)),
      events_(::epoll_create1(EPOLL_CLOEXEC)),
      spare_(openSpare()),
      door_(std::move(door)),
      since_(std::time(nullptr)) {
  if (!events_.valid()) throw std::runtime_error(std::string("sysop console: cannot poll: ") + std::strerror(errno));
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = socket_.descriptor();
  // A throw here still destroys the members already built, so socket_ removes its file.
  if (::epoll_ctl(events_.get(), EPOLL_CTL_ADD, socket_.descriptor(), &event) != 0) {
    throw std::runtime_error(std::string("sysop console: cannot poll: ") + std::strerror(errno));
  }
}

ConsoleServer::~ConsoleServer() = default;

// A client marked gone may stay in the list until forgetGone(). Leaving it out lets a new sysop in
// during the same read() in which the old one's departure was noticed.
bool ConsoleServer::attached() const {
  return std::ranges::any_of(clients_, [](const ConsoleClient& c) { return !c.gone() && c.is(ConsoleRole::sysop); });
}

int ConsoleServer::watchers() const {
  return static_cast<int>(
      std::ranges::count_if(clients_, [](const ConsoleClient& c) { return !c.gone() && c.is(ConsoleRole::watcher); }));
}

std::size_t ConsoleServer::pendingBytes() const {
  std::size_t most = 0;
  for (const ConsoleClient& client : clients_) most = std::max(most, client.held());
  return most;
}

DoorStatus ConsoleServer::status() const { return DoorStatus{door_, since_, attached(), watchers()}; }

EndpointInput ConsoleServer::read() {
  EndpointInput input;
  acceptWaiting(input);
  for (ConsoleClient& client : clients_) readClient(client, input);
  // Runs after the reading, so a terminal admitted in this call gets its "OK" before the repaint
  // that the caller sends later.
  for (ConsoleClient& client : clients_) {
    if (client.greeting() && client.sendHeld()) input.repaint = true;
  }
  forgetGone();
  return input;
}

bool ConsoleServer::send(std::string_view bytes) {
  for (ConsoleClient& client : clients_) {
    // Nothing may reach a terminal ahead of its "OK", so those that have not greeted are passed
    // over.
    if (client.greeting()) client.send(bytes);
  }
  forgetGone();
  return true;
}

void ConsoleServer::acceptWaiting(EndpointInput& input) {
  for (;;) {
    FileDescriptor fd = socket_.accept();
    if (!fd.valid()) {
      // Running out of descriptors leaves the connection in the queue, unlike an empty queue,
      // which also ends the loop.
      if (errno == EMFILE || errno == ENFILE) refuseOverTheLimit();
      return;
    }
    // Comes before the clients are touched, so a user who may not attach cannot push out a
    // connection that is still to greet.
    if (!peerMayAttach(fd.get())) {
      refuse(fd.get(), "Only the sysop's user can attach to this door.");
      continue;
    }
    // One that connected and never said who it is gives way to the next,
    // once what it may have sent meanwhile is read.
    for (ConsoleClient& client : clients_) {
      if (client.greeting()) continue;
      readClient(client, input);
      if (!client.greeting()) client.markGone();
    }
    forgetGone();
    // Counted after the silent connection has made way: with 8 clients, one of them silent, 7
    // remain and the newcomer fits.
    if (clients_.size() >= kMaxConsoleTerminals) {
      refuse(fd.get(), "Too many terminals are attached to this door.");
      continue;
    }
    clients_.emplace_back(std::move(fd), events_.get(), kConsoleBacklogCap);
  }
}

void ConsoleServer::refuseOverTheLimit() {
  if (!spare_.valid()) return;
  spare_.close();
  // The accepted connection takes the descriptor just freed and gives it back at the end of this
  // statement, before the spare is reopened. One connection is refused per call; others keep the
  // listener readable for the next read().
  if (const FileDescriptor fd = socket_.accept(); fd.valid()) refuse(fd.get(), kOverTheLimit);
  spare_ = openSpare();
}

void ConsoleServer::readClient(ConsoleClient& client, EndpointInput& input) {
  if (client.gone()) return;
  const std::string bytes = client.read(kReadPerCall);
  // The role is tested as it was before these bytes were handled. A greeting that makes this
  // client the sysop goes through takeGreeting(), which passes on the keys behind it, so they are
  // not added twice.
  if (client.is(ConsoleRole::sysop)) {
    input.bytes += bytes;
  } else if (!client.greeting()) {
    takeGreeting(client, bytes, input);
  }
  // A watcher's keys are read only to notice when it goes.
}

void ConsoleServer::takeGreeting(ConsoleClient& client, std::string_view bytes, EndpointInput& input) {
  const std::size_t end = bytes.find('\n');
  std::string& line = client.greetingSoFar();
  // The line may come in pieces, such as "LORVEX-CON" and then "SOLE 1 utf8\n". Without a newline
  // end is npos and all the bytes are added.
  line.append(bytes.substr(0, end));
  // Tested before the newline is looked at, so a line of 257 bytes ends the connection, complete
  // or not, with no reply.
  if (line.size() > kMaxProtocolLine) {
    client.markGone();
    return;
  }
  if (end == std::string_view::npos) return;
  const auto greeting = parseGreeting(line);
  const std::optional<std::string> refused =
      greeting ? refusal(*greeting) : std::optional<std::string>("That is not a console client.");
  if (refused) {
    refuse(client.fd(), *refused);
    client.markGone();
    return;
  }
  // Answered without admit(), so a status request never counts as attached and causes no repaint.
  if (greeting->role == ConsoleRole::status) {
    const std::string answer = statusLine(status());
    [[maybe_unused]] const ssize_t sent = ::send(client.fd(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    client.markGone();
    return;
  }
  admit(client, *greeting, input);
  // Keys typed at once after the greeting.
  if (greeting->role == ConsoleRole::sysop) input.bytes.append(bytes.substr(end + 1));
}

std::optional<std::string> ConsoleServer::refusal(const Greeting& greeting) const {
  if (greeting.role == ConsoleRole::sysop && attached()) {
    return "Another sysop is attached to this door. To watch, attach with --watch.";
  }
  // With nobody attached charset_ is only left over from earlier, so a watcher may bring its own.
  // While a cp437 terminal is attached, a utf8 watcher is refused, but a utf8 sysop is let in and
  // changes the set for all.
  if (greeting.role == ConsoleRole::watcher && anyAttached() && greeting.charset != charset_) {
    return "This door's console is in " + charsetName(charset_) + " and this terminal takes " +
           charsetName(greeting.charset) + ": watch from a terminal like the sysop's.";
  }
  return std::nullopt;
}

// The side repaints for the newcomer, so every terminal gets a whole screen.
void ConsoleServer::admit(ConsoleClient& client, const Greeting& greeting, EndpointInput& input) {
  if (greeting.role == ConsoleRole::sysop) {
    dropOtherCharsets(greeting.charset);
    input.charset = greeting.charset;
  } else if (greeting.charset != charset_) {
    input.charset = greeting.charset;
  }
  charset_ = greeting.charset;
  client.admit(greeting);
  input.repaint = true;
}

void ConsoleServer::dropOtherCharsets(ansi::Charset charset) {
  for (ConsoleClient& client : clients_) {
    if (!client.is(ConsoleRole::watcher) || client.greeting()->charset == charset) continue;
    // Must come before markGone(), after which send() does nothing. What the socket does not take
    // at once is lost with the client.
    client.send(kOtherCharset);
    client.markGone();
  }
}

bool ConsoleServer::anyAttached() const {
  return std::ranges::any_of(clients_, [](const ConsoleClient& c) { return !c.gone() && c.greeting(); });
}

// Erasing a client runs its destructor, which takes it off the epoll descriptor.
void ConsoleServer::forgetGone() { clients_.remove_if([](const ConsoleClient& c) { return c.gone(); }); }

}  // namespace lorvex::bbshost::console
