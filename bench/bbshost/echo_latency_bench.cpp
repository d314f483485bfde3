// Keystroke to echo over loopback: a caller typing to bbshost (telnet, the
// session, the echo PEX) against a bare TCP echo measured in the same run.
// Printed as percentiles and their ratio.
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
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeystrokes = 2000;
constexpr int kClearEvery = 200;  // a clean screen now and then, not measured

// Leaves the port at zero, so the kernel picks a free one, and hands that number back through
// port. The caller closes the returned descriptor.
int listenOnLoopback(int& port) {
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(server, 1);
  socklen_t length = sizeof address;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return server;
}

// Returns -1 when the connection fails. TCP_NODELAY sends each one-byte key at once; otherwise
// Nagle's algorithm could hold it back until earlier data is acknowledged, and that delay would be
// timed.
int connectTo(int port) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  const int on = 1;
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return client;
}

// Reads until text has come; false after a long silence.
bool readUntil(int socket, const std::string& text, std::string& seen) {
  // Searches all that was collected, so text split between two reads is still found. Text already
  // in seen returns true without reading.
  while (seen.find(text) == std::string::npos) {
    pollfd descriptor{socket, POLLIN, 0};
    // The ten seconds apply to each wait, not to the whole call: every arrival starts them anew.
    if (::poll(&descriptor, 1, 10'000) <= 0) return false;
    char buffer[8192];
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// One key, then the wait for its echo; the time it took.
std::vector<double> measure(int socket, bool clears) {
  std::vector<double> microseconds;
  std::string seen;
  for (int i = 0; i < kKeystrokes; ++i) {
    // With 2000 keys this clears before keys 0, 200 and so on up to 1800. Waiting for the erase
    // sequence keeps that wait out of the next key's time.
    if (clears && i % kClearEvery == 0) {
      ::send(socket, "\x0c", 1, 0);
      readUntil(socket, "\x1b[2J", seen);
      seen.clear();
    }
    const char key = static_cast<char>('a' + i % 26);
    // Letters repeat after 26 keys, and an old one left in seen would end the wait before the new
    // echo arrived.
    seen.clear();
    const auto start = Clock::now();
    ::send(socket, &key, 1, 0);
    // A missing echo ends the run, so the result may hold fewer than kKeystrokes times.
    if (!readUntil(socket, std::string(1, key), seen)) break;
    microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return microseconds;
}

// Sorts its own copy and rounds the position down: of 2000 values, 0.99 gives 0.99 * 1999 =
// 1979.01, hence index 1979. No values give 0.
double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

std::vector<double> bareEcho() {
  int port = 0;
  const int server = listenOnLoopback(port);
  std::thread echo([server] {
    const int peer = ::accept(server, nullptr, nullptr);
    const int on = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[256];
    for (ssize_t got; (got = ::recv(peer, buffer, sizeof buffer, 0)) > 0;) ::send(peer, buffer, static_cast<std::size_t>(got), 0);
    ::close(peer);
  });
  const int client = connectTo(port);
  auto times = measure(client, false);
  ::close(client);
  // The client has to be closed first: that makes the thread's recv return 0 and its loop end,
  // while joining earlier would wait forever.
  echo.join();
  ::close(server);
  return times;
}

std::vector<double> throughBbshost() {
  std::string home = "/tmp/bbshost-latency-XXXXXX";
  ::mkdtemp(home.data());
  int input[2], messages[2];
  if (::pipe(input) != 0 || ::pipe(messages) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The host's input is a pipe nothing is written to, its standard output is dropped, and its
  // standard error carries the address read below.
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, messages[1], 2);
  std::vector<std::string> arguments = {BBSHOST_BINARY, "--home", home, "--pex-dir", BBSHOST_TEST_PEX_DIR,
                                        "--listen", "127.0.0.1:0", "--caller-charset", "utf8", "echo", "quiet"};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t host = -1;
  ::posix_spawn(&host, BBSHOST_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(messages[1]);
  std::string said;
  const std::regex waiting("127\\.0\\.0\\.1:([0-9]+)");
  std::smatch match;
  char buffer[512];
  // The write end was closed on this side above, so a host that exits before naming its port ends
  // the loop with a zero read instead of blocking it.
  for (ssize_t got; !std::regex_search(said, match, waiting) && (got = ::read(messages[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  std::vector<double> times;
  const int client = match.empty() ? -1 : connectTo(std::stoi(match[1].str()));
  std::string seen;
  if (client >= 0 && readUntil(client, "READY", seen)) times = measure(client, true);
  ::send(client, "\x1b", 1, 0);
  ::close(client);
  ::waitpid(host, nullptr, 0);
  ::close(input[1]);
  ::close(messages[0]);
  std::string remove = "rm -rf " + home;
  static_cast<void>(std::system(remove.c_str()));
  return times;
}

}  // namespace

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  const auto bare = bareEcho();
  const auto host = throughBbshost();
  std::printf("keystroke to echo over loopback, %d keystrokes\n", kKeystrokes);
  std::printf("  bare TCP echo     p50 %7.1f us   p99 %7.1f us\n", percentile(bare, 0.5), percentile(bare, 0.99));
  std::printf("  bbshost (telnet)  p50 %7.1f us   p99 %7.1f us   (%zu echoes)\n", percentile(host, 0.5),
              percentile(host, 0.99), host.size());
  std::printf("  p99 ratio         %7.2fx   (goal: within 1.5x)\n", percentile(host, 0.99) / percentile(bare, 0.99));
  // Only a run without a single echo through bbshost fails; missing the goal does not.
  return host.empty() ? 1 : 0;
}
