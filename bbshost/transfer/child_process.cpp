/*
 * Starts a transfer program, limits the files it writes and reaps it. pid_ holds the child until
 * wait() or a move sets it to -1; from then on wait(), kill() and limitFileSize() make no system
 * call, so a process number the system has reused is not touched.
 */
#include "bbshost/transfer/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "bbshost/local/program_spawn.h"

namespace lorvex::transfer {
namespace {

// The host's environment without its language settings: lrzsz's messages
// are read by the host, so they must come in English.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> variables;
  for (const std::string& variable : bbshost::hostEnvironment()) {
    if (variable.starts_with("LANG=") || variable.starts_with("LANGUAGE=") || variable.starts_with("LC_")) continue;
    variables.push_back(variable);
  }
  // LC_ALL overrides every other locale category, and the loop has dropped any inherited one, so
  // the child sees a single value.
  variables.emplace_back("LC_ALL=C");
  return variables;
}

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                const std::filesystem::path& directory, int data, int errors,
                                                std::string& error) {
  const bbshost::SpawnRequest request{argv, childEnvironment(), data, data, errors, directory};
  const std::optional<pid_t> pid = bbshost::spawnProgram(request, error);
  if (!pid) return std::nullopt;
  return ChildProcess(*pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), endingSignal_(other.endingSignal_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child held so far must be ended before its number is overwritten, or nothing could reap
    // it.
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
  // A signal handler can interrupt waitpid; without the retry the child would stay unreaped, since
  // pid_ is cleared next.
  do {
    waited = ::waitpid(pid_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  pid_ = -1;
  if (waited >= 0 && WIFSIGNALED(status)) endingSignal_ = WTERMSIG(status);
  // An exit with status 2 returns 2; death by SIGXFSZ returns -1 and leaves that signal in
  // endingSignal_.
  if (waited < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool ChildProcess::limitFileSize(std::uint64_t bytes) const {
  // Soft and hard limit are equal, so an unprivileged process cannot raise either again.
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return pid_ > 0 && ::prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

void ChildProcess::kill() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

}  // namespace lorvex::transfer
