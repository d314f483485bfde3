/*
 * Runs a program with its output on a pipe and follows it without blocking the host. start makes
 * the pipe and spawns the program; the owner then calls poll regularly, which empties the pipe and
 * reaps the process, and takeLines after it to collect the text. Both share written_ and status_,
 * and the exit status decides whether an unfinished last line is handed out.
 */
#include "bbshost/console/page_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "bbshost/local/program_spawn.h"

namespace lorvex::bbshost::console {
namespace {

bool named(std::string_view variable, const Environment& environment) {
  for (const auto& [name, value] : environment) {
    // The '=' must follow the name directly, so "PATH" does not match "PATHEXT=...". The size test
    // keeps the index in range.
    if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=') return true;
  }
  return false;
}

std::vector<std::string> childEnvironment(const Environment& environment) {
  std::vector<std::string> variables;
  for (const std::string& variable : hostEnvironment()) {
    // Host variables that are set anew are left out, not just followed by the new value, as a
    // program may read the first of two.
    if (!named(variable, environment)) variables.push_back(variable);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  return variables;
}

// A program named with its arguments in one word is the commonest mistake.
std::string hintFor(const std::string& program) {
  if (program.find(' ') == std::string::npos) return "";
  return " (a program, not a command line: give each argument with --page-arg; no shell reads it)";
}

bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-./:=,+@%").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<PageCommand> PageCommand::start(const std::vector<std::string>& argv, const Environment& environment,
                                              std::string& error) {
  if (argv.empty() || argv.front().empty()) {
    error = "no program named";
    return std::nullopt;
  }
  std::array<int, 2> pipe{-1, -1};
  if (::pipe2(pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  FileDescriptor output(pipe[0]);
  // Closed when start returns, leaving the write end to the program; while the host held it, the
  // read end would never see the end of the output.
  const FileDescriptor input(pipe[1]);
  // Only the program's end is non-blocking: a program that writes a lot waits for the host to read.
  ::fcntl(input.get(), F_SETFL, 0);
  std::string problem;
  const std::optional<pid_t> pid =
      spawnProgram(SpawnRequest{argv, childEnvironment(environment), -1, input.get(), input.get(), std::nullopt}, problem);
  if (!pid) {
    error = problem + hintFor(argv.front());
    return std::nullopt;
  }
  return PageCommand(*pid, std::move(output));
}

PageCommand::PageCommand(PageCommand&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_(std::move(other.output_)),
      written_(std::move(other.written_)),
      kept_(other.kept_),
      status_(other.status_) {}

PageCommand& PageCommand::operator=(PageCommand&& other) noexcept {
  if (this != &other) {
    pid_ = std::exchange(other.pid_, -1);
    output_ = std::move(other.output_);
    written_ = std::move(other.written_);
    kept_ = other.kept_;
    status_ = other.status_;
  }
  return *this;
}

std::optional<int> PageCommand::poll() {
  // Emptying the pipe first lets a program stuck on a full one go on.
  readOutput();
  if (status_ || pid_ < 0) return status_;
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(pid_, &status, WNOHANG);
  } while (waited < 0 && errno == EINTR);
  if (waited == 0) return std::nullopt;
  // Once reaped, the pid may go to another process, so it is forgotten and later calls return the
  // stored status.
  pid_ = -1;
  status_ = waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read again for what was written between the first read and the program's end.
  readOutput();
  return status_;
}

void PageCommand::readOutput() {
  std::array<char, 4096> buffer{};
  while (output_.valid()) {
    const ssize_t count = ::read(output_.get(), buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count <= 0) {
      output_.close();
      return;
    }
    // kept_ counts all output ever kept and does not shrink when lines are taken. With 2000 kept,
    // a read of 100 bytes stores 48 and drops 52; reading goes on so the program does not block.
    const std::size_t room = kPageOutputKept - std::min(kept_, kPageOutputKept);
    const std::size_t taken = std::min(room, static_cast<std::size_t>(count));
    written_.append(buffer.data(), taken);
    kept_ += taken;
  }
}

std::vector<std::string> PageCommand::takeLines() {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = written_.find('\n'); end != std::string::npos; end = written_.find('\n', start)) {
    lines.push_back(written_.substr(start, end - start));
    start = end + 1;
  }
  written_.erase(0, start);
  // While the program runs, "ab\ncd" gives "ab" and holds "cd" back, as more of it may come.
  if (status_ && !written_.empty()) {
    lines.push_back(written_);
    written_.clear();
  }
  return lines;
}

std::string shellWord(std::string_view word) {
  // An empty word is quoted as '', or the shell would lose the argument.
  if (!word.empty() && std::ranges::all_of(word, isPlain)) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes: close, escape one, open again, so it's
      // becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

}  // namespace lorvex::bbshost::console
