// A hostile caller against a bbshost process running the real door with the
// demo home: floods of typing (with the door in MaftFade, which pauses three
// times per key) and of telnet window sizes, at several sizes and rates.
// For each: what the caller got into the connection, the host's peak memory
// (VmHWM), the time from the sysop's ESC to the host's exit (the caller
// flooding on meanwhile), and how big BBSHOST.LOG grew.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Past this, the sysop's ESC is taken as not acting at all.
constexpr auto kGiveUp = 60s;

enum class Payload { typing, windowSizes };

struct Scenario {
  const char* name;
  Payload payload;
  bool maftFade;          // the caller picks MaftFade first (Ctrl-F three times)
  double bytesPerSecond;  // 0: as fast as the connection takes it
  std::size_t most;       // bytes at most
  std::chrono::milliseconds lasting;
};

struct Result {
  std::size_t sent = 0;
  std::size_t peakKb = 0;
  std::optional<double> escapeToExitMs;
  std::uintmax_t logBytes = 0;
  std::size_t logLines = 0;
};

constexpr std::size_t kUnbounded = std::size_t{1} << 40;

const Scenario kScenarios[] = {
    {"no flood", Payload::typing, true, 0, 0, 1000ms},
    {"typing: a 100 KB paste", Payload::typing, true, 0, 100 * 1024, 5000ms},
    {"typing: 1 MB/s for 10 s", Payload::typing, true, 1e6, kUnbounded, 10000ms},
    {"typing: 10 MB/s for 10 s", Payload::typing, true, 1e7, kUnbounded, 10000ms},
    {"typing: unpaced for 10 s", Payload::typing, true, 0, kUnbounded, 10000ms},
    {"window sizes: 1 MB/s for 10 s", Payload::windowSizes, false, 1e6, kUnbounded, 10000ms},
    {"window sizes: unpaced for 10 s", Payload::windowSizes, false, 0, kUnbounded, 10000ms},
};

std::string bytes(std::initializer_list<int> list) {
  std::string text;
  for (const int value : list) text.push_back(static_cast<char>(value));
  return text;
}

// IAC SB NAWS columns rows IAC SE.
std::string windowSize(int columns, int rows) { return bytes({255, 250, 31, 0, columns, 0, rows, 255, 240}); }

// A block of the flood: whole units, about 64 KB.
std::string floodBlock(Payload payload) {
  std::string block;
  for (int i = 0; block.size() < 64 * 1024; ++i) {
    block += payload == Payload::typing ? std::string(1, static_cast<char>('a' + i % 26)) : windowSize(100 + i % 2, 30);
  }
  return block;
}

std::size_t peakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// bbshost on a copy of the demo home, the sysop's keys through a pipe.
class Host {
 public:
  explicit Host(const std::filesystem::path& home) : home_(home) {
    int input[2], messages[2];
    if (::pipe(input) != 0 || ::pipe(messages) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, messages[1], 2);
    std::vector<std::string> arguments = {BBSHOST_BINARY, "--home", home.string(), "--logs", home.string(),
                                          "--pex-dir", LORVEX_PEX_DIR, "--listen", "127.0.0.1:0", "lorvex"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::posix_spawn(&pid_, BBSHOST_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(messages[1]);
    sysop_ = input[1];
    port_ = readPort(messages[0]);
    ::close(messages[0]);
  }
  ~Host() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (sysop_ >= 0) ::close(sysop_);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  int port() const { return port_; }
  void sysopTypes(const std::string& keys) const { static_cast<void>(::write(sysop_, keys.data(), keys.size())); }
  // Reaps the host if it has ended; samples its peak memory while it runs.
  bool exited() {
    if (exited_) return true;
    peakKb_ = std::max(peakKb_, peakMemoryKb(pid_));
    exited_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return exited_;
  }
  std::size_t peakKb() const { return peakKb_; }

 private:
  static int readPort(int messages) {
    std::string said;
    const std::regex waiting("127\\.0\\.0\\.1:([0-9]+)");
    std::smatch match;
    char buffer[512];
    for (ssize_t got; !std::regex_search(said, match, waiting) && (got = ::read(messages, buffer, sizeof buffer)) > 0;) {
      said.append(buffer, static_cast<std::size_t>(got));
    }
    return match.empty() ? 0 : std::stoi(match[1].str());
  }

  std::filesystem::path home_;
  pid_t pid_ = -1;
  int sysop_ = -1;
  int port_ = 0;
  bool exited_ = false;
  std::size_t peakKb_ = 0;
};

// The caller's end: says up front it has no terminal type and an 80x25
// window, so the host need not wait for answers.
class Caller {
 public:
  explicit Caller(int port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    send(bytes({255, 252, 24, 255, 251, 31}) + windowSize(80, 25));
  }
  ~Caller() { ::close(socket_); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  void send(const std::string& text) const { static_cast<void>(::send(socket_, text.data(), text.size(), MSG_NOSIGNAL)); }
  // Reads until the text has come; false after a long silence.
  bool readUntil(const std::string& text) {
    while (seen_.find(text) == std::string::npos) {
      pollfd descriptor{socket_, POLLIN, 0};
      char buffer[16384];
      if (::poll(&descriptor, 1, 10'000) <= 0) return false;
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }
  // Sends what it may of the block by now, reading (and dropping) what the
  // host sent meanwhile; false once the host has closed.
  bool floodStep(const std::string& block, std::size_t allowed) {
    pollfd descriptor{socket_, POLLIN | POLLOUT, 0};
    if (::poll(&descriptor, 1, 5) < 0 || (descriptor.revents & (POLLERR | POLLHUP)) != 0) return false;
    char buffer[16384];
    if ((descriptor.revents & POLLIN) != 0 && ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) == 0) return false;
    if ((descriptor.revents & POLLOUT) == 0 || allowed <= sent_) return true;
    const std::size_t at = sent_ % block.size();
    const std::size_t size = std::min(block.size() - at, allowed - sent_);
    const ssize_t got = ::send(socket_, block.data() + at, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (got > 0) sent_ += static_cast<std::size_t>(got);
    return got >= 0 || errno == EAGAIN || errno == EWOULDBLOCK;
  }
  std::size_t sent() const { return sent_; }

 private:
  int socket_ = -1;
  std::string seen_;
  std::size_t sent_ = 0;
};

std::size_t allowedBy(const Scenario& scenario, Clock::time_point start) {
  if (scenario.bytesPerSecond <= 0) return scenario.most;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return std::min(scenario.most, static_cast<std::size_t>(seconds * scenario.bytesPerSecond));
}

std::filesystem::path demoHome() {
  std::string home = (std::filesystem::temp_directory_path() / "bbshost-flood-XXXXXX").string();
  ::mkdtemp(home.data());
  for (const auto& entry : std::filesystem::directory_iterator(LORVEX_SOURCE_DIR "/demo")) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), home / entry.path().filename());
  }
  return home;
}

void measureLog(const std::filesystem::path& file, Result& result) {
  std::error_code error;
  result.logBytes = std::filesystem::file_size(file, error);
  std::ifstream log(file);
  for (std::string line; std::getline(log, line);) ++result.logLines;
}

std::optional<Result> run(const Scenario& scenario) {
  const std::filesystem::path home = demoHome();
  Result result;
  {
    Host host(home);
    Caller caller(host.port());
    if (host.port() == 0 || !caller.readUntil("Guest Caller")) return std::nullopt;
    if (scenario.maftFade) caller.send("\x06\x06\x06");
    std::this_thread::sleep_for(200ms);
    const std::string block = floodBlock(scenario.payload);
    const auto start = Clock::now();
    bool open = true;
    while (open && Clock::now() - start < scenario.lasting && !host.exited()) {
      open = caller.floodStep(block, allowedBy(scenario, start));
    }
    const auto pressed = Clock::now();
    host.sysopTypes("\x1b");
    while (!host.exited() && Clock::now() - pressed < kGiveUp) {
      if (open) open = caller.floodStep(block, allowedBy(scenario, start));
      else std::this_thread::sleep_for(5ms);
    }
    if (host.exited()) result.escapeToExitMs = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    result.sent = caller.sent();
    result.peakKb = host.peakKb();
  }
  measureLog(home / "BBSHOST.LOG", result);
  std::filesystem::remove_all(home);
  return result;
}

}  // namespace

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  std::printf("a flooding caller against bbshost and the door (demo home); the caller floods on after ESC\n");
  std::printf("  %-32s %10s %10s %14s %12s %10s\n", "flood", "sent MB", "peak MB", "ESC->exit ms", "log bytes", "log lines");
  int failures = 0;
  for (const Scenario& scenario : kScenarios) {
    const std::optional<Result> result = run(scenario);
    if (!result) {
      std::printf("  %-32s  (the chat did not start)\n", scenario.name);
      ++failures;
      continue;
    }
    char exitText[32];
    if (result->escapeToExitMs) {
      std::snprintf(exitText, sizeof exitText, "%.0f", *result->escapeToExitMs);
    } else {
      std::snprintf(exitText, sizeof exitText, "> %lld s", static_cast<long long>(kGiveUp.count()));
    }
    std::printf("  %-32s %10.2f %10.1f %14s %12ju %10zu\n", scenario.name, static_cast<double>(result->sent) / 1e6,
                static_cast<double>(result->peakKb) / 1024.0, exitText, result->logBytes, result->logLines);
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}
