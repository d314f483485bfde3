/*
 * Forks a program onto a new pseudo-terminal and lets a test drive it from the other end. Bytes
 * read from the master side go both into the raw output and through the emulated screen, and the
 * waiting calls poll a condition on those two between short reads. There is no reader thread:
 * output is collected only while a waiting call runs.
 */
#include "tests/bbshost/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdlib>

namespace lorvex::bbshost::testing {
namespace {

// In the child: the terminal on 0, 1 and 2 (the session's own unless told
// otherwise), then what the program is to inherit.
void inherit(const Inherited& inherited, int terminal) {
  // login_tty closes the descriptor it is given, hence the duplicate. In the other branch setsid
  // leaves the session without a controlling terminal, and dup2 does not give it one.
  if (inherited.controllingTerminal) {
    ::login_tty(::dup(terminal));
  } else {
    ::setsid();
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal, fd);
  }
  // Ignored and blocked signals survive execv, so the program starts with them.
  for (const int number : inherited.ignoredSignals) ::signal(number, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int number : inherited.blockedSignals) sigaddset(&blocked, number);
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
  for (const int fd : inherited.closedDescriptors) ::close(fd);
}

}  // namespace

PtyProcess::PtyProcess(const PtyStart& start) : screen_(start.terminal, start.terminalC1) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(start.columns);
  size.ws_row = static_cast<unsigned short>(start.rows);
  // On failure pid_ stays -1, and the destructor then has no process to kill.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  pid_ = ::fork();
  if (pid_ != 0) return;
  ::close(master_);
  inherit(start.inherited, slave_);
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  // Later settings win: the inherited environment replaces a variable of the same name set here.
  for (const auto& [name, value] : start.environment) ::setenv(name.c_str(), value.c_str(), 1);
  for (const auto& [name, value] : start.inherited.environment) ::setenv(name.c_str(), value.c_str(), 1);
  if (!start.directory.empty() && ::chdir(start.directory.c_str()) != 0) ::_exit(126);
  std::string program = start.program;
  // argv points into these strings, so they must stay unchanged until execv.
  std::vector<std::string> copies = start.arguments;
  std::vector<char*> argv{program.data()};
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

PtyProcess::~PtyProcess() {
  // A set status_ means the process is already reaped and its pid may belong to another one.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

// Makes at most one read, of up to 8192 bytes, after waiting up to timeoutMs.
void PtyProcess::readAvailable(int timeoutMs) {
  if (master_ < 0) {
    ::poll(nullptr, 0, timeoutMs);  // nothing to read: only the wait
    return;
  }
  pollfd descriptor{master_, POLLIN, 0};
  if (::poll(&descriptor, 1, timeoutMs) <= 0) return;
  char buffer[8192];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(got));
  output_ += bytes;
  screen_.feed(bytes);
}

bool PtyProcess::waitFor(const std::function<bool(const VtermScreen&, const std::string&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The condition is tested before the first read, so output collected earlier can satisfy it at
  // once.
  while (!done(screen_, output_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(100);
  }
  return true;
}

bool PtyProcess::waitFor(const std::function<bool(const VtermScreen&)>& done) {
  return waitFor([&](const VtermScreen& screen, const std::string&) { return done(screen); });
}

bool PtyProcess::shows(std::string_view text) {
  return waitFor([&](const VtermScreen& screen) { return screen.findRow(text) != 0; });
}

void PtyProcess::resize(int columns, int rows) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProcess::types(std::string_view bytes) const {
  static_cast<void>(::write(master_, bytes.data(), bytes.size()));
}

termios PtyProcess::terminalMode() const {
  termios mode{};
  ::tcgetattr(slave_, &mode);
  return mode;
}

bool PtyProcess::terminalNonBlocking() const {
  const int flags = ::fcntl(slave_, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

void PtyProcess::signal(int number) const { ::kill(pid_, number); }

void PtyProcess::closeTerminal() {
  ::close(master_);
  // Keeps the destructor from closing it twice and turns readAvailable into a plain wait.
  master_ = -1;
}

std::optional<int> PtyProcess::wait() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!status_ && std::chrono::steady_clock::now() < deadline) {
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      // An exit code is kept as it is; death by signal 9 gives 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
      // Reading while waiting keeps the program from blocking on a full terminal buffer.
      readAvailable(50);
    }
  }
  // Drains what was written just before the exit, at most 64 reads, so a descendant that keeps
  // writing cannot hold the test here.
  for (int more = 0; more < 64 && master_ >= 0; ++more) {
    const std::size_t before = output_.size();
    readAvailable(0);
    if (output_.size() == before) break;
  }
  return status_;
}

}  // namespace lorvex::bbshost::testing
