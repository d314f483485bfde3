#include "bbshost/console/page_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

extern char** environ;

namespace lorvex::bbshost::console {
namespace {

// Signals the program starts with at their defaults, whatever the host does with them.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGCHLD,
                                   SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGUSR1, SIGUSR2};

using Actions = std::unique_ptr<posix_spawn_file_actions_t, int (*)(posix_spawn_file_actions_t*)>;
using Attributes = std::unique_ptr<posix_spawnattr_t, int (*)(posix_spawnattr_t*)>;

bool named(std::string_view variable, const Environment& environment) {
  for (const auto& [name, value] : environment) {
    if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=') return true;
  }
  return false;
}

std::vector<std::string> childEnvironment(const Environment& environment) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!named(*entry, environment)) variables.emplace_back(*entry);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  return variables;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

int describe(posix_spawn_file_actions_t& actions, int output) {
  int result = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  if (result == 0) result = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  return result;
}

int describe(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : kDefaultSignals) sigaddset(&defaults, signal);
  int result = posix_spawnattr_setsigmask(&attributes, &none);
  if (result == 0) result = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (result == 0) {
    result = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  return result;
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
  const FileDescriptor input(pipe[1]);
  // Only the program's end is non-blocking: a program that writes a lot waits for the host to read.
  ::fcntl(input.get(), F_SETFL, 0);
  posix_spawn_file_actions_t actionStore;
  posix_spawn_file_actions_init(&actionStore);
  const Actions actions(&actionStore, &posix_spawn_file_actions_destroy);
  posix_spawnattr_t attributeStore;
  posix_spawnattr_init(&attributeStore);
  const Attributes attributes(&attributeStore, &posix_spawnattr_destroy);
  int result = describe(*actions, input.get());
  if (result == 0) result = describe(*attributes);
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = childEnvironment(environment);
  pid_t pid = -1;
  if (result == 0) {
    result = posix_spawnp(&pid, arguments.front().c_str(), actions.get(), attributes.get(), pointers(arguments).data(),
                          pointers(variables).data());
  }
  if (result != 0) {
    error = "cannot run " + argv.front() + ": " + std::strerror(result) + hintFor(argv.front());
    return std::nullopt;
  }
  return PageCommand(pid, std::move(output));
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
  readOutput();
  if (status_ || pid_ < 0) return status_;
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(pid_, &status, WNOHANG);
  } while (waited < 0 && errno == EINTR);
  if (waited == 0) return std::nullopt;
  pid_ = -1;
  status_ = waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
      output_.reset();
      return;
    }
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
  if (status_ && !written_.empty()) {
    lines.push_back(written_);
    written_.clear();
  }
  return lines;
}

std::string shellWord(std::string_view word) {
  if (!word.empty() && std::ranges::all_of(word, isPlain)) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

}  // namespace lorvex::bbshost::console
