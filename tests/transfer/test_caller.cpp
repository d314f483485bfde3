/*
 * Plays the caller of a transfer: it starts the caller's program on a socket to the host, either
 * directly or behind a relay thread that can speak telnet, send a cancel or hang up. The relay
 * records both directions as they are on the wire, and its limits are counted in those bytes.
 * finish() joins the relay before it reaps the program; the destructor first kills a program not
 * yet reaped.
 */
#include "tests/transfer/test_caller.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace lorvex::testing {
namespace {

constexpr std::string_view kCancel = "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b";
constexpr std::string_view kBareCancel = "\x18\x18\x18\x18\x18\b\b\b\b\b";
constexpr std::string_view kCommands = "\xFF\xF1\xFF\xFD\x22";  // IAC NOP, IAC DO LINEMODE
constexpr std::size_t kCommandsAfter = 1;

pid_t spawn(std::vector<std::string> command, const std::filesystem::path& directory, int data,
            const std::filesystem::path& messages) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These run in the order added: data must be copied to 0 and 1 before everything from 3 up is
  // closed, and the messages file is opened before the change of directory, so a relative path
  // keeps its meaning.
  posix_spawn_file_actions_adddup2(&actions, data, 0);
  posix_spawn_file_actions_adddup2(&actions, data, 1);
  posix_spawn_file_actions_addopen(&actions, 2, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawnp(&pid, arguments.front(), &actions, nullptr, arguments.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// True when all is written or the other end takes no more for now, with the rest left in pending
// for the next round; false when the write fails otherwise.
bool drain(int fd, std::string& pending) {
  while (!pending.empty()) {
    const ssize_t count = ::write(fd, pending.data(), pending.size());
    if (count < 0) return errno == EAGAIN;
    pending.erase(0, static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

TestCaller::TestCaller(std::vector<std::string> command, const std::filesystem::path& directory,
                       FileDescriptor socket, CallerOptions options)
    : options_(options), socket_(std::move(socket)), messagesPath_(directory.parent_path() / "caller-messages.txt") {
  const bool relayed =
      options.telnet || options.hangUpAfter || options.hangUpAt || options.cancelAfter || options.watched;
  if (!relayed) {
    pid_ = spawn(std::move(command), directory, socket_.get(), messagesPath_);
    return;
  }
  std::array<int, 2> ends{-1, -1};
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0);
  FileDescriptor ours(ends[0]);
  // Closed when the constructor returns, so that the program's end shows in the relay as a read of
  // 0.
  const FileDescriptor theirs(ends[1]);
  pid_ = spawn(std::move(command), directory, theirs.get(), messagesPath_);
  relay_ = std::thread([this, program = std::move(ours)]() mutable { relay(std::move(program)); });
}

TestCaller::~TestCaller() {
  // pid_ is -1 once finish() has reaped the program, and kill would take -1 as every process it
  // may signal.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  finish();
}

// The exit status, or -1 if a signal ended the program or it was reaped before.
int TestCaller::finish() {
  if (relay_.joinable()) relay_.join();
  if (pid_ <= 0) return -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TestCaller::messages() const { return readFile(messagesPath_); }

bool TestCaller::hungUp() const {
  if (options_.hangUpAt && hostWire_.find(*options_.hangUpAt) != std::string::npos) return true;
  return options_.hangUpAfter && hostWire_.size() + callerWire_.size() >= *options_.hangUpAfter;
}

// Recorded when queued, so bytes still waiting for the host already count towards hangUpAfter.
void TestCaller::queue(std::string& toHost, std::string_view wire) {
  toHost += wire;
  callerWire_ += wire;
}

// Until the program is done, or the host or the test hung up.
void TestCaller::relay(FileDescriptor program) {
  // Either end may be gone by the time a write lands (the host ends a
  // cancelled transfer at once): EPIPE ends the relay, not a SIGPIPE the test.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  ::fcntl(socket_.get(), F_SETFL, O_NONBLOCK);
  ::fcntl(program.get(), F_SETFL, O_NONBLOCK);
  std::string toHost;
  std::string toProgram;
  std::size_t fromProgram = 0;
  bool cancelled = false;
  bool commandsSent = !options_.sendsCommands;
  bool programDone = false;
  std::array<char, 16384> buffer;
  while (!(programDone && toHost.empty())) {
    // POLLOUT is asked for just while something waits, or poll would return at once on a writable
    // socket; a descriptor of -1 is passed over.
    std::array<pollfd, 2> fds{pollfd{socket_.get(), static_cast<short>(POLLIN | (toHost.empty() ? 0 : POLLOUT)), 0},
                              pollfd{programDone ? -1 : program.get(),
                                     static_cast<short>(POLLIN | (toProgram.empty() ? 0 : POLLOUT)), 0}};
    // Ten seconds without an event end the relay, so a stalled transfer does not keep it running.
    if (::poll(fds.data(), fds.size(), 10'000) <= 0) return;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t count = ::read(socket_.get(), buffer.data(), buffer.size());
      if (count <= 0 && !(count < 0 && errno == EAGAIN)) return;
      if (count > 0) {
        const std::string_view wire(buffer.data(), static_cast<std::size_t>(count));
        hostWire_ += wire;
        // Telnet is undone before the carriage returns, the reverse of the order in which they are
        // put on below.
        const std::string data = options_.telnet ? reader_.read(wire) : std::string(wire);
        toProgram += options_.nvt ? nvtReader_.read(data) : data;
      }
      if (hungUp()) {
        socket_.close();
        return;
      }
      if (options_.cancelAfter && hostWire_.size() >= *options_.cancelAfter && !cancelled) {
        queue(toHost, options_.bareCancel ? kBareCancel : kCancel);
        cancelled = true;
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t count = ::read(program.get(), buffer.data(), buffer.size());
      // The relay goes on after the program's end until the rest of toHost is written.
      if (count == 0 || (count < 0 && errno != EAGAIN)) programDone = true;
      if (count > 0) {
        const std::string_view data(buffer.data(), static_cast<std::size_t>(count));
        const std::string sent = options_.nvt ? withNvtCarriageReturns(data) : std::string(data);
        queue(toHost, options_.telnet ? doubledIac(sent) : sent);
        fromProgram += data.size();
        if (!commandsSent && fromProgram >= kCommandsAfter) {
          queue(toHost, kCommands);
          commandsSent = true;
        }
      }
    }
    // Checked again because the program's bytes count as well; what is still in toHost is dropped
    // with the socket.
    if (hungUp()) {
      socket_.close();
      return;
    }
    if (!drain(socket_.get(), toHost)) return;
    if (!programDone && !drain(program.get(), toProgram)) programDone = true;
  }
}

}  // namespace lorvex::testing
