/*
 * Forks a child that drops to the given user, listens on a console socket and plays a door there,
 * while the parent keeps the read end of a pipe on which the child reports. The constructor
 * returns once the child has written "+" to say it listens, or after recording a test failure.
 * From then on whatever terminals send goes through the pipe and told() collects it. The
 * destructor kills the child, whose serving loop has no end of its own.
 */
#include "tests/sysop_console/other_users_door.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/console_socket.h"
#include "bbshost/console/door_status.h"

namespace lorvex::bbshost::console::testing {
namespace {

constexpr int kStartMilliseconds = 20'000;

// A write may take only part of the bytes, so the rest is tried again; on an error the remainder
// is dropped without a word.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Reads byte by byte so that nothing after the newline is taken: what a terminal sends right
// behind its greeting is left for the loop in serve.
std::string firstLine(int fd) {
  std::string line;
  char byte = 0;
  while (::recv(fd, &byte, 1, 0) == 1 && byte != '\n') line.push_back(byte);
  return line;
}

// One terminal at a time: a status request is answered, anyone else let in
// and everything it sends passed on to reports.
void serve(int listener, int reports) {
  for (;;) {
    const FileDescriptor client(::accept(listener, nullptr, nullptr));
    if (!client.valid()) continue;
    const std::string greeting = firstLine(client.get());
    if (greeting.empty()) continue;  // it left without a word
    const auto role = parseGreeting(greeting);
    // Status requests are not reported. A greeting that parseGreeting cannot read is not turned
    // away: it goes on below like a terminal's.
    if (role && role->role == ConsoleRole::status) {
      writeAll(client.get(), statusLine(DoorStatus{{7, "Someone Else", ""}, 0, false, 0}));
      continue;
    }
    // firstLine dropped the newline, so it is put back to keep the greeting apart from the keys
    // that follow.
    writeAll(reports, greeting + "\n");
    writeAll(client.get(), "OK\n\x1b[2J\x1b[H" + std::string(kOtherUsersScreen));
    std::array<char, 4096> buffer{};
    for (ssize_t count = 0; (count = ::recv(client.get(), buffer.data(), buffer.size(), 0)) > 0;) {
      writeAll(reports, std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
  }
}

[[noreturn]] void runAs(uid_t user, const std::filesystem::path& socket, int reports) {
  // The order matters: after setuid the process no longer has the right to change its groups. The
  // user's number serves as the group's too.
  if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(99);
  const FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
  // NOLINTNEXTLINE: the socket API takes the address as its generic type.
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(98);
  // Open to all: only the client's own check keeps anyone from joining it.
  if (::chmod(socket.c_str(), 0666) != 0 || ::listen(listener.get(), 8) != 0) ::_exit(97);
  // Sent only after listen, so a test that connects on seeing it is queued even before the first
  // accept.
  writeAll(reports, "+");
  serve(listener.get(), reports);
  ::_exit(0);
}

}  // namespace

OtherUsersDoor::OtherUsersDoor(const std::filesystem::path& directory, uid_t user) {
  std::array<int, 2> pipe{-1, -1};
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  FileDescriptor writeEnd(pipe[1]);
  reports_ = FileDescriptor(pipe[0]);
  pid_ = ::fork();
  // The child's getpid() is the number fork returns to the parent, so both work out the same
  // socket path without exchanging it.
  if (pid_ == 0) runAs(user, consoleSocketPath(directory, ::getpid()), writeEnd.get());
  // With the parent's copy closed, a child that exits early ends the pipe: poll returns at once
  // and the read gives 0, instead of the full wait running out.
  writeEnd = FileDescriptor();
  if (pid_ < 0) {
    ADD_FAILURE() << "fork failed";
    return;
  }
  socket_ = consoleSocketPath(directory, pid_);
  pollfd ready{reports_.get(), POLLIN, 0};
  char listening = 0;
  if (::poll(&ready, 1, kStartMilliseconds) != 1 || ::read(reports_.get(), &listening, 1) != 1) {
    ADD_FAILURE() << "the other user's door did not start";
  }
  ::fcntl(reports_.get(), F_SETFL, O_NONBLOCK);
}

OtherUsersDoor::~OtherUsersDoor() {
  // kill with -1 would signal every process it may, and with 0 the test's own process group.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

// The pipe does not block, so the loop stops when it is empty. Each call adds to told_, and
// returns everything since the start, not just the news.
std::string OtherUsersDoor::told() {
  std::array<char, 4096> buffer{};
  for (ssize_t count = 0; (count = ::read(reports_.get(), buffer.data(), buffer.size())) > 0;) {
    told_.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return told_;
}

}  // namespace lorvex::bbshost::console::testing
