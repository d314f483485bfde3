/*
 * Keeps one person's picture in a cell grid and carries it to that person's terminal, and turns
 * the bytes typed there into keys. Painting, bells and repaint requests only mark the side dirty;
 * flush encodes the changes and sends them with the bells in one write. A failed send or a closed
 * input sets gone_, after which nothing more is sent or read. Unfinished key sequences stay in the
 * decoder until more bytes come or expireKeys gives them up.
 */
#include "bbshost/session/terminal_side.h"

#include <algorithm>
#include <string>

#include "bbshost/terminal/cell_look.h"

namespace lorvex::bbshost {
namespace {

// The last row holding anything visible, or 0.
int lastUsedRow(const ansi::CellGrid& screen) {
  for (int row = ansi::kRows; row >= 1; --row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const ansi::Cell& cell = screen.at(column, row);
      // A blank cell counts as visible when its background isn't black: a space in 0x1F does, one
      // in 0x07 doesn't.
      if (!isBlankGlyph(cell.glyph) || (cell.attribute & 0x70) != 0) return row;
    }
  }
  return 0;
}

}  // namespace

TerminalSide::TerminalSide(Endpoint& endpoint, ansi::Charset charset, ansi::Cp437Keys cp437Keys, ansi::C1Bytes c1,
                           std::chrono::milliseconds keyWait)
    : endpoint_(endpoint), encoder_(charset, c1), decoder_(charset, cp437Keys), keyWait_(keyWait) {
  encoder_.setTerminalColumns(endpoint_.terminalColumns());
}

void TerminalSide::bell() {
  ++bells_;
  dirty_ = true;
}

void TerminalSide::flush() {
  if (gone_ || !dirty_) return;
  dirty_ = false;
  // The encoder needs the record of written cells, so it is reset only after the update.
  std::string bytes = encoder_.update(screen_, screen_.written());
  screen_.resetWritten();
  bytes.append(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  if (!bytes.empty() && !endpoint_.send(bytes)) gone_ = true;
}

void TerminalSide::leave() {
  flush();
  if (gone_) return;
  // The cursor's own row may serve as the fresh line if nothing is on it. With row 10 the last
  // used and the cursor on row 14, this gives 13 and the cursor goes to row 14.
  const int row = std::max(lastUsedRow(screen_), screen_.cursorRow() - 1);
  std::string bytes = "\x1b[0m";
  if (row < ansi::kRows) {
    appendMove(bytes, std::nullopt, {1, row + 1});
  } else {
    // No row is free below the picture, so the line feed on the bottom row scrolls one in.
    bytes += "\x1b[25H\r\n";
  }
  endpoint_.send(bytes);
}

// A repaint comes with every resize: the width is looked at again.
void TerminalSide::repaint() {
  encoder_.setTerminalColumns(endpoint_.terminalColumns());
  encoder_.forget();
  ++repaintsAsked_;
  dirty_ = true;
}

void TerminalSide::setCharset(ansi::Charset charset) {
  encoder_.setCharset(charset);
  ++repaintsAsked_;
  decoder_.setCharset(charset);
  dirty_ = true;
}

bool TerminalSide::readKeys(std::vector<int>& keys, Clock::time_point now) {
  if (gone_) return false;
  EndpointInput input = endpoint_.read();
  // Switched before the bytes of the same read are decoded, so they are taken in the new character
  // set.
  if (input.charset) setCharset(*input.charset);
  if (input.repaint) repaint();
  if (input.charset || input.repaint) paintAsked_ = true;
  if (!input.bytes.empty()) {
    decoder_.feed(input.bytes, keys);
    lastInput_ = now;
    ++inputCount_;
  }
  if (input.closed) gone_ = true;
  return !gone_;
}

void TerminalSide::sendHeld() {
  if (gone_ || !endpoint_.sendHeld()) return;
  repaint();
  flush();
}

std::optional<TerminalSide::Clock::time_point> TerminalSide::keyDeadline() const {
  if (!holdingKeys()) return std::nullopt;
  // Counted from the last read that brought bytes. A caller's wait of 500 ms drops to 50 ms while
  // the decoder holds code page 437 keys.
  return lastInput_ + (decoder_.holdingCp437Keys() ? std::min(keyWait_, kLocalKeyWait) : keyWait_);
}

void TerminalSide::expireKeys(std::vector<int>& keys, Clock::time_point now) {
  const auto deadline = keyDeadline();
  if (deadline && now >= *deadline) decoder_.timeOut(keys);
}

}  // namespace lorvex::bbshost
