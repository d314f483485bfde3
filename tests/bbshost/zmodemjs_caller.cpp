/*
 * Runs a Node.js script as the caller and talks to it over three socket pairs: commands go to its
 * standard input, terminal bytes come from its standard output and report lines from its standard
 * error. No thread reads in the background, so the screen and the reported lines move on only
 * inside waitFor, which shows and said use too.
 */
#include "tests/bbshost/zmodemjs_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "tests/bbshost/pty_process.h"

extern char** environ;

namespace lorvex::bbshost::testing {
namespace {

// Our end and the script's end of one of its standard streams.
struct Stream {
  FileDescriptor ours;
  FileDescriptor theirs;
};

// Close-on-exec keeps these descriptors out of the child; the copies dup2 makes on its standard
// streams lose the flag and stay open.
Stream stream() {
  std::array<int, 2> ends{-1, -1};
  static_cast<void>(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()));
  return Stream{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// Without the unsigned cast a negative char would be widened with its sign, and 0xE4 would come
// out as "ff" instead of "e4".
std::string hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    std::array<char, 3> digits{};
    std::snprintf(digits.data(), digits.size(), "%02x", static_cast<unsigned char>(c));
    text += digits.data();
  }
  return text;
}

}  // namespace

ZmodemJsCaller::ZmodemJsCaller(int port, const std::filesystem::path& directory) : screen_(ansi::Charset::cp437) {
  Stream input = stream();
  Stream output = stream();
  Stream lines = stream();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.theirs.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.theirs.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, lines.theirs.get(), STDERR_FILENO);
  std::string node = "node";
  std::string script = ZMODEM_CALLER_SCRIPT;
  std::string portText = std::to_string(port);
  std::string directoryText = directory.string();
  char* arguments[] = {node.data(), script.data(), portText.data(), directoryText.data(), nullptr};
  // A pid of -1 tells the destructor that there is no child to end.
  if (posix_spawnp(&pid_, "node", &actions, nullptr, arguments, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  commands_ = std::move(input.ours);
  terminal_ = std::move(output.ours);
  lines_ = std::move(lines.ours);
  if (pid_ < 0) said_.push_back("error: node did not start");
}

ZmodemJsCaller::~ZmodemJsCaller() {
  commands_.close();
  // The guard matters: kill with -1 would signal every process the tests may signal. waitpid then
  // reaps the child so that no zombie stays.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// In hex, a line feed among the keys cannot end the command early: CR goes out as "keys 0d".
void ZmodemJsCaller::type(std::string_view bytes) const { tell("keys " + hex(bytes)); }

void ZmodemJsCaller::tell(std::string_view command) const {
  const std::string line = std::string(command) + "\n";
  // MSG_NOSIGNAL keeps a script that has gone from ending the tests with SIGPIPE. The result is
  // dropped, so a lost command shows only in a later wait.
  static_cast<void>(::send(commands_.get(), line.data(), line.size(), MSG_NOSIGNAL));
}

// Takes at most one buffer from each stream and returns empty-handed on a timeout, so callers have
// to loop.
void ZmodemJsCaller::readAvailable(int timeoutMs) {
  std::array<pollfd, 2> fds{pollfd{terminal_.get(), POLLIN, 0}, pollfd{lines_.get(), POLLIN, 0}};
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  std::array<char, 16384> buffer;
  if (fds[0].revents != 0) {
    const ssize_t got = ::read(terminal_.get(), buffer.data(), buffer.size());
    if (got > 0) screen_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  if (fds[1].revents != 0) {
    const ssize_t got = ::read(lines_.get(), buffer.data(), buffer.size());
    if (got > 0) pendingLine_.append(buffer.data(), static_cast<std::size_t>(got));
    takeLines();
  }
}

// A line may come in pieces: "offer A" stays pending until " 12" and its line feed arrive, then
// counts as one line.
void ZmodemJsCaller::takeLines() {
  for (std::size_t end = pendingLine_.find('\n'); end != std::string::npos; end = pendingLine_.find('\n')) {
    said_.push_back(pendingLine_.substr(0, end));
    pendingLine_.erase(0, end + 1);
  }
}

// done is asked before the first read, so what already holds succeeds at once. Short polls let the
// deadline be checked even when nothing arrives.
bool ZmodemJsCaller::waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(100);
  }
  return true;
}

bool ZmodemJsCaller::shows(std::string_view text) {
  return waitFor([&] { return screen_.findRow(text) != 0; });
}

// The whole line must match, and one reported before this call counts too, since said_ is not
// emptied.
bool ZmodemJsCaller::said(std::string_view line) {
  return waitFor([&] { return std::ranges::find(said_, line) != said_.end(); });
}

std::string ZmodemJsCaller::report() const {
  std::string text;
  for (const std::string& line : said_) text += line + "\n";
  return text;
}

}  // namespace lorvex::bbshost::testing
