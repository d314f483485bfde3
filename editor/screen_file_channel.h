// The screen-file channel: text sent to it is drawn by the ANSI driver.
#pragma once

#include <cstdint>
#include <string_view>

#include "ansi/ansi_interpreter.h"
#include "editor/console/console.h"

namespace lorvex::editor {

// Stands for DOS standard output with the console's ANSI driver: it shares
// the screen and the cursor with the console but keeps its own attribute,
// and its escape state lasts for the whole run, as an open channel does.
class ScreenFileChannel {
 public:
  explicit ScreenFileChannel(Console& console) : console_(console), interpreter_(console.grid()) {}
  ScreenFileChannel(const ScreenFileChannel&) = delete;
  ScreenFileChannel& operator=(const ScreenFileChannel&) = delete;

  void send(std::string_view bytes);

 private:
  Console& console_;
  ansi::AnsiInterpreter interpreter_;
  std::uint8_t attribute_ = 0x07;
};

}  // namespace lorvex::editor
