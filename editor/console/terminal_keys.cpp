#include "editor/console/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace lorvex::editor {
namespace {

// 1 when readable, 0 on timeout, -1 on an error or hang-up; retries on signals.
int waitReadable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready >= 0) return ready == 0 ? 0 : 1;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

std::optional<std::uint8_t> TerminalKeys::nextKey() {
  while (!decoder_.hasKey()) {
    if (ended_) {
      decoder_.timeout();
      if (!decoder_.hasKey()) return std::nullopt;
      break;
    }
    if (!readMore(decoder_.waiting() ? kEscapeDelayMs : -1)) ended_ = true;
  }
  return decoder_.nextKey();
}

bool TerminalKeys::keyWaiting() {
  if (decoder_.hasKey()) return true;
  if (ended_) return decoder_.waiting();
  return waitReadable(fd_, 0) != 0;
}

bool TerminalKeys::readMore(int timeoutMs) {
  const int ready = waitReadable(fd_, timeoutMs);
  if (ready < 0) return false;
  if (ready == 0) {
    decoder_.timeout();
    return true;
  }
  std::array<char, 256> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got > 0) {
      decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace lorvex::editor
