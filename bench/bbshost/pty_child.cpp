/*
 * Forks a program onto a new pseudo-terminal and holds its process id and the master descriptor.
 * While finish waits for the child it keeps calling readSome and drops what that returns. Once the
 * child is reaped pid_ is -1, so a later finish, such as the destructor's, does nothing.
 */
#include "bench/bbshost/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lorvex::bbshost::bench {

PtyChild::PtyChild(const std::string& program, const std::vector<std::string>& arguments) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  // The parent and a failed fork (-1) both leave here; only the child, which sees 0, goes on to
  // exec.
  if (pid_ != 0) {
    // Not inherited by the next child: a terminal held open elsewhere never hangs up.
    if (master_ >= 0) ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    return;
  }
  ::setenv("LANG", "C.UTF-8", 1);
  // execv takes non-const pointers, so argv points into these copies, which must stay alive until
  // the call.
  std::vector<std::string> copies = arguments;
  std::string path = program;
  std::vector<char*> argv = {path.data()};
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

PtyChild::~PtyChild() {
  finish(std::chrono::milliseconds(0));
  if (master_ >= 0) ::close(master_);
}

void PtyChild::type(std::string_view bytes) const {
  static_cast<void>(::write(master_, bytes.data(), bytes.size()));
}

std::string PtyChild::readSome(int timeoutMs) {
  pollfd descriptor{master_, POLLIN, 0};
  if (::poll(&descriptor, 1, timeoutMs) <= 0) return {};
  char buffer[16384];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  // The master reads EIO (or end of file) once the program's side is closed.
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) ended_ = true;
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

void PtyChild::finish(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (pid_ > 0) {
    // Checked before the deadline, so a child that has already exited is reaped even with zero
    // patience.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    readSome(20);
  }
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace lorvex::bbshost::bench
