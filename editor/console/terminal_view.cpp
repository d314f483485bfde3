#include "editor/console/terminal_view.h"

#include <unistd.h>

#include <cerrno>

namespace lorvex::editor {

void TerminalView::show(const ansi::CellGrid& screen, std::uint16_t cursorShape) {
  const std::optional<TerminalSize> size = terminalSize(fd_);
  if (size != size_) painter_ = TerminalPainter(charset_);
  size_ = size;
  writeAll(fd_, painter_.paint(screen, cursorShape));
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace lorvex::editor
