#include "bbshost/core/text_rows.h"

#include <algorithm>
#include <utility>

#include "ansi/cell_grid.h"

namespace lorvex::bbshost {
namespace {

constexpr int kTabWidth = 8;
constexpr char kBell = '\a';
constexpr char kEndOfFile = '\x1a';

}  // namespace

bool TextRows::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (ended_) return false;
    ended_ = !feedByte(byte);
  }
  return !ended_;
}

// A CR left at the end is the last line's end, as CR LF would be: after a
// row that just filled the screen's width it ends that row, not one more.
void TextRows::finish() {
  if (!ended_ && (!row_.empty() || (afterCarriageReturn_ && !justWrapped_))) handOn(TextRow::End::line);
  ended_ = true;
}

// A CR is held until the next byte: before LF it is the line end's, and
// otherwise it takes the column back to the start.
bool TextRows::feedByte(char byte) {
  if (byte == kEndOfFile) {
    finish();
    return false;
  }
  if (std::exchange(afterCarriageReturn_, false) && byte != '\n') {
    row_ += '\r';
    column_ = 0;
  }
  switch (byte) {
    case '\n':
      if (std::exchange(justWrapped_, false)) return true;
      return handOn(TextRow::End::line);
    case '\r':
      afterCarriageReturn_ = true;
      return true;
    case '\b':
      column_ = std::max(column_ - 1, 0);
      break;
    case '\t':
      column_ = std::min((column_ / kTabWidth + 1) * kTabWidth, ansi::kColumns - 1);
      break;
    case kBell:
      break;
    default:
      ++column_;
      break;
  }
  justWrapped_ = false;
  row_ += byte;
  if (column_ == ansi::kColumns) {
    justWrapped_ = true;
    return handOn(TextRow::End::wrapped);
  }
  if (row_.size() < kLongestPiece) return true;
  const int column = column_;
  const bool going = handOn(TextRow::End::unfinished);
  column_ = column;
  return going;
}

bool TextRows::handOn(TextRow::End end) {
  const TextRow row{std::move(row_), end};
  row_.clear();
  column_ = 0;
  return sink_(row);
}

}  // namespace lorvex::bbshost
