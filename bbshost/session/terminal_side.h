// One side of the host: what the door painted for one person, and that
// person's terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ansi/cell_grid.h"
#include "bbshost/terminal/endpoint.h"
#include "ansi/key_decoder.h"
#include "bbshost/terminal/screen_encoder.h"

namespace lorvex::bbshost {

class TerminalSide {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the start of a key (a lone ESC, a UTF-8 glyph's first byte) waits
  // for the rest. The sysop's terminal is at hand; a caller's bytes may cross
  // a relay that passes them on in pieces, with a mobile link's jitter between
  // them: an arrow split there must not become ESC (the quit key) and "[A". A
  // code page 437 caller's byte that is a glyph of its own unless UTF-8
  // follows waits no longer than the sysop's.
  static constexpr std::chrono::milliseconds kLocalKeyWait{50};
  static constexpr std::chrono::milliseconds kCallerKeyWait{500};

  // c1: what the terminal makes of bytes 0x80-0x9F while it is cp437; it
  // belongs to the kind of terminal the side is and stays through setCharset.
  TerminalSide(Endpoint& endpoint, ansi::Charset charset, ansi::Cp437Keys cp437Keys = ansi::Cp437Keys::utf8Too,
               ansi::C1Bytes c1 = ansi::C1Bytes::glyphs, std::chrono::milliseconds keyWait = kLocalKeyWait);

  // The screen as the door painted it for this side.
  const ansi::CellGrid& screen() const { return screen_; }
  // The same, to paint on; what changes goes out at the next flush.
  ansi::CellGrid& paint() {
    dirty_ = true;
    return screen_;
  }
  void bell();
  // Sends what changed since the last flush, in one write.
  void flush();
  // Sends what is pending, then leaves the terminal clean for what comes
  // after the door: default colours, the cursor on a fresh line below the
  // picture.
  void leave();
  // The terminal is to be painted afresh at the next flush.
  void repaint();
  // How often so far the terminal was to be painted afresh (a repaint, a
  // new character set): what a measure of the bytes sent needs to know.
  std::uint64_t repaintsAsked() const { return repaintsAsked_; }
  void setCharset(ansi::Charset charset);
  ansi::Charset charset() const { return encoder_.charset(); }

  // The other end is gone: nothing is sent or read any more.
  bool gone() const { return gone_; }
  int inputDescriptor() const { return endpoint_.inputDescriptor(); }
  // Reads and decodes what arrived; false when the other end has gone.
  bool readKeys(std::vector<int>& keys, Clock::time_point now);
  // True once after a read by which the terminal asked to be painted afresh
  // (it attached, it was resized, it wants another character set).
  bool takePaintAsked() { return std::exchange(paintAsked_, false); }
  // How many reads brought typed bytes: it changes when the person typed.
  std::uint64_t inputCount() const { return inputCount_; }
  // Where to wait for writable while the endpoint holds output; -1: it holds none.
  int heldOutputDescriptor() const { return gone_ ? -1 : endpoint_.heldOutputDescriptor(); }
  // Sends held output; a terminal that caught up after output was dropped
  // is painted afresh at once.
  void sendHeld();
  // An unfinished key sequence is held (a lone ESC, the start of a UTF-8 glyph).
  bool holdingKeys() const { return !gone_ && decoder_.holding(); }
  // When a held unfinished key sequence is to be given up, if one is held.
  std::optional<Clock::time_point> keyDeadline() const;
  // Gives up a held sequence whose time is over.
  void expireKeys(std::vector<int>& keys, Clock::time_point now);

 private:
  Endpoint& endpoint_;
  ansi::CellGrid screen_;
  ScreenEncoder encoder_;
  ansi::KeyDecoder decoder_;
  int bells_ = 0;
  bool dirty_ = true;
  bool paintAsked_ = false;
  bool gone_ = false;
  std::chrono::milliseconds keyWait_;
  Clock::time_point lastInput_{};
  std::uint64_t inputCount_ = 0;
  std::uint64_t repaintsAsked_ = 0;
};

}  // namespace lorvex::bbshost
