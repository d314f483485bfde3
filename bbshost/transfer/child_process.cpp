#include "bbshost/transfer/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

extern char** environ;

namespace lorvex::transfer {
namespace {

// Signals the child starts with at their defaults, whatever the host does with them.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGCHLD,
                                   SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGUSR1, SIGUSR2, SIGXFSZ};

// The host's environment without its language settings: lrzsz's messages
// are read by the host, so they must come in English.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("LANG=") || variable.starts_with("LANGUAGE=") || variable.starts_with("LC_")) continue;
    variables.emplace_back(variable);
  }
  variables.emplace_back("LC_ALL=C");
  return variables;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

using Actions = std::unique_ptr<posix_spawn_file_actions_t, int (*)(posix_spawn_file_actions_t*)>;
using Attributes = std::unique_ptr<posix_spawnattr_t, int (*)(posix_spawnattr_t*)>;

int describe(posix_spawn_file_actions_t& actions, const std::filesystem::path& directory, int data, int errors) {
  int result = posix_spawn_file_actions_adddup2(&actions, data, STDIN_FILENO);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, data, STDOUT_FILENO);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  if (result == 0) result = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (result == 0) result = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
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

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                const std::filesystem::path& directory, int data, int errors,
                                                std::string& error) {
  if (argv.empty()) {
    error = "no program named";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actionStore;
  posix_spawn_file_actions_init(&actionStore);
  const Actions actions(&actionStore, &posix_spawn_file_actions_destroy);
  posix_spawnattr_t attributeStore;
  posix_spawnattr_init(&attributeStore);
  const Attributes attributes(&attributeStore, &posix_spawnattr_destroy);
  int result = describe(*actions, directory, data, errors);
  if (result == 0) result = describe(*attributes);
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = childEnvironment();
  pid_t pid = -1;
  if (result == 0) {
    result = posix_spawnp(&pid, arguments.front().c_str(), actions.get(), attributes.get(),
                          pointers(arguments).data(), pointers(environment).data());
  }
  if (result != 0) {
    error = "cannot run " + argv.front() + ": " + std::strerror(result);
    return std::nullopt;
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), endingSignal_(other.endingSignal_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    kill();
    pid_ = std::exchange(other.pid_, -1);
    endingSignal_ = other.endingSignal_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { kill(); }

int ChildProcess::wait() {
  if (pid_ < 0) return -1;
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(pid_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  pid_ = -1;
  if (waited >= 0 && WIFSIGNALED(status)) endingSignal_ = WTERMSIG(status);
  if (waited < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool ChildProcess::limitFileSize(std::uint64_t bytes) const {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return pid_ > 0 && ::prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

void ChildProcess::kill() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

}  // namespace lorvex::transfer
