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
  explicit TerminalView(int fd) : fd_(fd) {}

  void show(const ansi::CellGrid& screen, std::uint16_t cursorShape) override;

 private:
  int fd_;
  TerminalPainter painter_;
  std::optional<TerminalSize> size_;
};

// Writes all of text to fd, retrying short writes; false when the terminal is gone.
bool writeAll(int fd, std::string_view text);

}  // namespace lorvex::editor
