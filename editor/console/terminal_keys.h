// The key source of a real terminal: reads its file descriptor and decodes.
#pragma once

#include "editor/console/dos_keys.h"
#include "editor/console/key_source.h"

namespace lorvex::editor {

// How long a lone ESC waits for the rest of a key sequence.
inline constexpr int kEscapeDelayMs = 40;

class TerminalKeys : public KeySource {
 public:
  explicit TerminalKeys(int fd) : fd_(fd) {}

  std::optional<std::uint8_t> nextKey() override;
  bool keyWaiting() override;

 private:
  // Waits up to timeoutMs (-1: for ever) and feeds what arrives; false at the end of input.
  bool readMore(int timeoutMs);

  int fd_;
  DosKeys decoder_;
  bool ended_ = false;
};

}  // namespace lorvex::editor
