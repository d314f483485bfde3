// The key source of a real terminal: reads its file descriptor and decodes.
#pragma once

#include <functional>

#include "ansi/charset.h"
#include "editor/console/dos_keys.h"
#include "editor/console/key_source.h"
#include "editor/console/resize_watch.h"

namespace lorvex::editor {

// How long a lone ESC waits for the rest of a key sequence.
inline constexpr int kEscapeDelayMs = 40;

// Input ends when the terminal closes, and when hangupFd (a HangupWatch's,
// or -1 for none) becomes readable: then the keys that came before the
// hang-up are still read, and no more.
class TerminalKeys : public KeySource {
 public:
  TerminalKeys(int fd, ansi::Charset charset, int hangupFd = -1) : fd_(fd), hangupFd_(hangupFd), decoder_(charset) {}

  std::optional<std::uint8_t> nextKey() override;
  bool keyWaiting() override;
  // While a key is awaited, a change of the terminal's size calls repaint.
  void watchResizes(const ResizeWatch& watch, std::function<void()> repaint);

 private:
  // Waits up to timeoutMs (-1: for ever) and feeds what arrives; false at the end of input.
  bool readMore(int timeoutMs);
  // Reads what the terminal has and feeds it; false when it has closed.
  bool readAvailable();

  int fd_;
  int hangupFd_;
  const ResizeWatch* resize_ = nullptr;
  std::function<void()> repaint_;
  DosKeys decoder_;
  bool hungUp_ = false;
  bool ended_ = false;
};

}  // namespace lorvex::editor
