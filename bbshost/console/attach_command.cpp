#include "bbshost/console/attach_command.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

#include "ansi/locale_charset.h"
#include "bbshost/console/attach_client.h"
#include "bbshost/local/local_terminal.h"

namespace lorvex::bbshost::console {
namespace {

constexpr std::string_view kPrefix = "bbshost-";
constexpr std::string_view kSuffix = ".sock";

std::optional<pid_t> pidOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

int attachToOnly(const std::filesystem::path& logDirectory) {
  const auto sockets = findConsoleSockets(logDirectory);
  if (sockets.size() == 1) return runAttachClient(sockets.front(), AttachTerminal{.charset = ansi::localeCharset()});
  if (sockets.empty()) {
    std::cerr << "bbshost: no door is waiting for a sysop in " << logDirectory.string() << "\n";
  } else {
    std::cerr << "bbshost: several doors are running; name one:\n";
    for (const auto& socket : sockets) std::cerr << "  bbshost attach " << socket.string() << "\n";
  }
  return 1;
}

}  // namespace

std::vector<std::filesystem::path> findConsoleSockets(const std::filesystem::path& logDirectory) {
  std::vector<std::filesystem::path> sockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(logDirectory, error)) {
    const auto pid = pidOf(entry.path().filename().native());
    if (pid && entry.is_socket(error) && running(*pid)) sockets.push_back(entry.path());
  }
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

int attachCommand(std::span<const std::string> arguments, const std::filesystem::path& logDirectory) {
  if (arguments.empty()) return attachToOnly(logDirectory);
  if (arguments.size() == 1 && !arguments.front().starts_with("-")) {
    return runAttachClient(arguments.front(), AttachTerminal{.charset = ansi::localeCharset()});
  }
  std::cerr << "usage: bbshost attach [SOCKET]\n"
               "  Becomes the sysop's screen and keyboard of a door whose caller is on\n"
               "  standard input and output. Ctrl-] detaches; the door goes on.\n";
  return 2;
}

}  // namespace lorvex::bbshost::console
