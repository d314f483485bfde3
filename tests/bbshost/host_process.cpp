#include "tests/bbshost/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdlib>
#include <regex>

namespace lorvex::bbshost::testing {

HostProcess::HostProcess(const std::vector<std::string>& arguments, const std::vector<int>& ignoredSignals) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(master_);
    ::login_tty(::dup(slave_));
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const int number : ignoredSignals) ::signal(number, SIG_IGN);
    std::vector<char*> argv;
    std::string program = BBSHOST_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

HostProcess::~HostProcess() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  ::close(slave_);
}

void HostProcess::readAvailable(int timeoutMs) {
  pollfd descriptor{master_, POLLIN, 0};
  if (::poll(&descriptor, 1, timeoutMs) <= 0) return;
  char buffer[8192];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(got));
  output_ += bytes;
  screen_.feed(bytes);
}

bool HostProcess::waitForLocal(const std::function<bool(const VtermScreen&, const std::string&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done(screen_, output_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(100);
  }
  return true;
}

bool HostProcess::localShows(std::string_view text) {
  return waitForLocal([&](const VtermScreen& screen, const std::string&) { return screen.findRow(text) != 0; });
}

void HostProcess::sysopTypes(std::string_view bytes) const {
  static_cast<void>(::write(master_, bytes.data(), bytes.size()));
}

termios HostProcess::terminalMode() const {
  termios mode{};
  ::tcgetattr(slave_, &mode);
  return mode;
}

int HostProcess::port() {
  const std::regex waiting("waiting for a caller on 127\\.0\\.0\\.1:([0-9]+)");
  std::smatch match;
  const bool found = waitForLocal(
      [&](const VtermScreen&, const std::string& output) { return std::regex_search(output, match, waiting); });
  return found ? std::stoi(match[1].str()) : 0;
}

void HostProcess::signal(int number) const { ::kill(pid_, number); }

void HostProcess::closeTerminal() {
  ::close(master_);
  master_ = -1;
}

std::optional<int> HostProcess::wait() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!status_ && std::chrono::steady_clock::now() < deadline) {
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
      readAvailable(50);
    }
  }
  readAvailable(0);
  return status_;
}

bool HostProcess::terminalNonBlocking() const {
  const int flags = ::fcntl(slave_, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

bool isRaw(const termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (mode.c_oflag & OPOST) == 0;
}

}  // namespace lorvex::bbshost::testing
