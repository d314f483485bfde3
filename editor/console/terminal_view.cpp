#include "editor/console/terminal_view.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ansi/cell_grid.h"

namespace lorvex::editor {

namespace {

bool tooSmall(const std::optional<TerminalSize>& size) {
  return size && (size->columns < ansi::kColumns || size->rows < ansi::kRows);
}

// In place of a screen that would wrap and scroll into a jumble.
std::string tooSmallNotice(const TerminalSize& size) {
  return "\x1b[0m\x1b[2J\x1b[Hlorvexcfg needs at least 80x25; this terminal is " + std::to_string(size.columns) + "x" +
         std::to_string(size.rows) + ".";
}

// False when the terminal is gone.
bool waitForRoom(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, -1);
    if (ready > 0) return (entry.revents & POLLOUT) != 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

void TerminalView::show(const ansi::CellGrid& screen, std::uint16_t cursorShape) {
  const std::optional<TerminalSize> size = terminalSize(fd_);
  if (size != size_) painter_ = TerminalPainter(charset_);
  size_ = size;
  if (tooSmall(size)) {
    writeAll(fd_, tooSmallNotice(*size));
    return;
  }
  writeAll(fd_, painter_.paint(screen, cursorShape));
}

// A terminal that another program left non-blocking (O_NONBLOCK belongs to
// the open terminal, which the shell shares) refuses bytes while it is full:
// they are sent once it has room, as a blocking one would take them, since a
// frame cut short leaves cells unlike those the painter remembers.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitForRoom(fd)) return false;
      continue;
    }
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace lorvex::editor
