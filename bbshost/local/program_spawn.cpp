/*
 * Starts a program as a child process and reports a failure as one line of text. spawnProgram
 * builds two descriptions from the request, one of descriptors and working directory, one of
 * signals and session, and spawns only if both were built. Each step yields an error number; the
 * first that is not zero skips the rest and becomes the message. The child is not waited for here:
 * the caller gets its pid and has to reap it.
 */
#include "bbshost/local/program_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

extern char** environ;

namespace lorvex::bbshost {
namespace {

// Signals the program starts with at their defaults, whatever the host does with them.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGCHLD,
                                   SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGUSR1, SIGUSR2, SIGXFSZ};

using Actions = std::unique_ptr<posix_spawn_file_actions_t, int (*)(posix_spawn_file_actions_t*)>;
using Attributes = std::unique_ptr<posix_spawnattr_t, int (*)(posix_spawnattr_t*)>;

// The pointers lead into the strings of texts, so texts must outlive the result and stay unchanged
// while it is in use. The null at the end marks where the list stops for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

int describe(posix_spawn_file_actions_t& actions, const SpawnRequest& request) {
  int result = request.input >= 0 ? posix_spawn_file_actions_adddup2(&actions, request.input, STDIN_FILENO)
                                  : posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, request.output, STDOUT_FILENO);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, request.errors, STDERR_FILENO);
  // The child carries the actions out in the order added, so the three descriptors are in place
  // before everything from 3 up is closed.
  if (result == 0) result = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (result == 0 && request.directory) {
    // The change happens before the program is loaded, so a relative program path with a slash in
    // it is resolved from this directory.
    result = posix_spawn_file_actions_addchdir_np(&actions, request.directory->c_str());
  }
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
    // The mask and the default set take effect only with their flags. The new session has no
    // controlling terminal, so a Ctrl-C typed at the host's does not reach the program.
    result = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  return result;
}

// A bare name not found was looked for in the host's PATH, which may not be
// the one the sysop's own shell has (a BBS or a service often gives its
// doors a short one): it is named.
std::string notFoundNote(const std::string& program, int result) {
  if (result != ENOENT || program.find('/') != std::string::npos) return "";
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "; no PATH is set, so only /bin and /usr/bin were looked in";
  return std::string("; the PATH is ") + (*path == '\0' ? "empty" : path);
}

}  // namespace

std::optional<pid_t> spawnProgram(const SpawnRequest& request, std::string& error) {
  if (request.argv.empty() || request.argv.front().empty()) {
    error = "no program named";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actionStore;
  posix_spawn_file_actions_init(&actionStore);
  const Actions actions(&actionStore, &posix_spawn_file_actions_destroy);
  posix_spawnattr_t attributeStore;
  posix_spawnattr_init(&attributeStore);
  const Attributes attributes(&attributeStore, &posix_spawnattr_destroy);
  int result = describe(*actions, request);
  if (result == 0) result = describe(*attributes);
  std::vector<std::string> arguments = request.argv;
  std::vector<std::string> environment = request.environment;
  pid_t pid = -1;
  if (result == 0) {
    // The error number is the return value itself, not errno.
    result = posix_spawnp(&pid, arguments.front().c_str(), actions.get(), attributes.get(), pointers(arguments).data(),
                          pointers(environment).data());
  }
  if (result != 0) {
    error = "cannot run " + request.argv.front() + ": " + std::strerror(result) +
            notFoundNote(request.argv.front(), result);
    return std::nullopt;
  }
  return pid;
}

std::vector<std::string> hostEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) variables.emplace_back(*entry);
  return variables;
}

}  // namespace lorvex::bbshost
