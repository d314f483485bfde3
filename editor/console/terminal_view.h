// The screen sink of a real terminal.
#pragma once

#include <optional>
#include <string_view>

#include "editor/console/raw_terminal.h"
#include "editor/console/screen_sink.h"
#include "editor/console/terminal_painter.h"

namespace lorvex::editor {

// A terminal that changed its size is painted afresh, whole.
class TerminalView : public ScreenSink {
 public:
  TerminalView(int fd, ansi::Charset charset) : fd_(fd), charset_(charset), painter_(charset) {}

  void show(const ansi::CellGrid& screen, std::uint16_t cursorShape) override;

 private:
  int fd_;
  ansi::Charset charset_;
  TerminalPainter painter_;
  std::optional<TerminalSize> size_;
};

// Writes all of text to fd, retrying short writes; false when the terminal is gone.
bool writeAll(int fd, std::string_view text);

}  // namespace lorvex::editor
