#include "tests/editor/lorvexcfg_process.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace lorvex::editor::testing {
namespace {

// Generous: the sanitizer builds are slow.
constexpr std::chrono::seconds kPatience{30};

}  // namespace

LorvexcfgProcess::LorvexcfgProcess(const ProcessStart& start) : screen_(start.terminal) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ != 0) return;
  ::setenv("LC_ALL", start.locale.c_str(), 1);
  if (!start.localePath.empty()) ::setenv("LOCPATH", start.localePath.c_str(), 1);
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  std::string program = LORVEXCFG_BINARY;
  std::vector<std::string> copies = start.arguments;
  std::vector<char*> argv{program.data()};
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

LorvexcfgProcess::~LorvexcfgProcess() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void LorvexcfgProcess::readAvailable(int timeoutMs) {
  if (master_ < 0) {
    ::poll(nullptr, 0, timeoutMs);  // nothing to read: only the wait
    return;
  }
  pollfd entry{master_, POLLIN, 0};
  if (::poll(&entry, 1, timeoutMs) <= 0) return;
  char buffer[8192];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(got));
  output_ += bytes;
  screen_.feed(bytes);
}

bool LorvexcfgProcess::waitFor(const std::function<bool(const VtermScreen&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done(screen_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(100);
  }
  return true;
}

bool LorvexcfgProcess::shows(std::string_view text) {
  return waitFor([&](const VtermScreen& screen) { return screen.findRow(text) != 0; });
}

void LorvexcfgProcess::types(std::string_view bytes) const {
  static_cast<void>(::write(master_, bytes.data(), bytes.size()));
}

void LorvexcfgProcess::signal(int number) const { ::kill(pid_, number); }

void LorvexcfgProcess::closeTerminal() {
  ::close(master_);
  master_ = -1;
}

std::optional<int> LorvexcfgProcess::wait() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!status_ && std::chrono::steady_clock::now() < deadline) {
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
      readAvailable(50);
    }
  }
  for (int more = 0; more < 64 && master_ >= 0; ++more) {
    const std::size_t before = output_.size();
    readAvailable(0);
    if (output_.size() == before) break;
  }
  return status_;
}

}  // namespace lorvex::editor::testing
