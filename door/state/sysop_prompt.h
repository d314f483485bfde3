// While one lives, a prompt of the sysop's own is open on row 24, or a
// full-screen display covers the chat screen.
#pragma once

#include "door/state/door.h"

namespace lorvex {

// The sysop's key hook leaves such a prompt alone: paging the status line
// only changes which line shows when the prompt closes, the cursor stays in
// the prompt, and the caller's output stays as the prompt switched it.
class SysopPrompt {
 public:
  explicit SysopPrompt(Door& door) : open_(door.chat.SysopPromptOpen), before_(open_) { open_ = true; }
  ~SysopPrompt() { open_ = before_; }
  SysopPrompt(const SysopPrompt&) = delete;
  SysopPrompt& operator=(const SysopPrompt&) = delete;

 private:
  bool& open_;
  bool before_;
};

// Help, the abbreviation list, a file or a PEX from the Xtra menu: row 24 is
// theirs as it is a prompt's, until the chat screen is drawn again.
using FullScreenDisplay = SysopPrompt;

}  // namespace lorvex
