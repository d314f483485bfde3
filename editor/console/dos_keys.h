// The keys of a terminal as the editor reads them: DOS key codes.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "ansi/key_decoder.h"

namespace lorvex::editor {

// The terminal's bytes, UTF-8 or code page 437 as the terminal sends them,
// go through the terminal key decoder bbshost uses;
// its keys come out as DOS codes: a character as itself, and an extended key
// the editor knows (the cursor keys, Home, End, Ins, Del) as 0 and then its
// scan code. Other extended keys (function keys, Alt with a letter) mean
// nothing to the editor and are dropped whole, so that no scan code is ever
// read as a character. An ESC is a key of its own only once the terminal has
// sent nothing more for a moment: the owner calls timeout() then.
class DosKeys {
 public:
  // The editor's own terminal: a code page 437 one sends one byte a key.
  explicit DosKeys(ansi::Charset charset) : decoder_(charset, ansi::Cp437Keys::oneByteEach) {}

  void feed(std::string_view bytes);
  // No byte came for the escape delay: an unfinished sequence is given up.
  void timeout();
  // True while an unfinished sequence waits for its next byte or the timeout.
  bool waiting() const { return decoder_.holding(); }
  bool hasKey() const { return !keys_.empty(); }
  std::optional<std::uint8_t> nextKey();

 private:
  void take(const std::vector<int>& keys);

  ansi::KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
};

}  // namespace lorvex::editor
