#include "chatter/chatter_word_reader.h"

#include <cstddef>
#include <cstdint>

#include "chatter/chatter_format.h"

namespace lorvex {
namespace {

// What a problem report shows of a bad word at most.
constexpr std::size_t kFoundShown = 24;
constexpr int kEnd = -1;

// A cursor over the file's bytes that knows its line number. It holds one
// piece of the file at a time, and of a text line no more than it keeps.
class TextCursor {
 public:
  explicit TextCursor(ChatterBytes& bytes) : bytes_(bytes) {}

  bool atEnd() { return !fill(); }
  int line() const { return line_; }

  // The next character, not taken; kEnd at the end of the file.
  int peek() { return fill() ? static_cast<unsigned char>(piece_[position_]) : kEnd; }
  void take() { ++position_; }

  // Passes the rest of the current line and its line end.
  void skipLine() {
    while (fill()) {
      const std::size_t end = piece_.find('\n', position_);
      if (end != std::string_view::npos) {
        position_ = end + 1;
        ++line_;
        return;
      }
      position_ = piece_.size();
    }
  }

  // The first `keep` characters of the rest of the current line without its
  // CR LF or LF; the cursor moves past the whole line.
  std::string takeLine(std::size_t keep) {
    std::string line;  // keep + 1 characters at most: enough to tell a CR before the LF
    bool whole = true;
    bool endedByLineFeed = false;
    while (!endedByLineFeed && fill()) {
      const std::size_t end = piece_.find('\n', position_);
      const std::size_t stop = end == std::string_view::npos ? piece_.size() : end;
      const std::string_view part = piece_.substr(position_, stop - position_);
      const std::size_t room = keep + 1 - line.size();
      line.append(part.substr(0, room));
      if (part.size() > room) whole = false;
      position_ = stop;
      if (end != std::string_view::npos) {
        ++position_;
        ++line_;
        endedByLineFeed = true;
      }
    }
    if (whole && endedByLineFeed && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > keep) line.resize(keep);
    return line;
  }

  // Skips everything of code 32 or below: blanks, tabs and whole empty lines.
  void skipBlanks() {
    for (int c = peek(); c != kEnd && c <= ' '; c = peek()) {
      if (c == '\n') ++line_;
      take();
    }
  }

 private:
  bool fill() {
    if (position_ < piece_.size()) return true;
    if (ended_) return false;
    piece_ = bytes_.nextPiece();
    position_ = 0;
    ended_ = piece_.empty();
    return !ended_;
  }

  ChatterBytes& bytes_;
  std::string_view piece_;
  std::size_t position_ = 0;
  bool ended_ = false;
  int line_ = 1;
};

// A decimal number with an optional sign, a character at a time, kept to its
// low 8 bits: a word of any length is read without holding it.
class LowEightBitsDecimal {
 public:
  void take(char c) {
    const bool first = first_;
    first_ = false;
    if (first && (c == '-' || c == '+')) {
      negative_ = c == '-';
    } else if (c < '0' || c > '9') {
      valid_ = false;
    } else {
      digits_ = true;
      low_ = (low_ * 10 + static_cast<unsigned>(c - '0')) & 0xFFU;
    }
  }
  bool valid() const { return valid_ && digits_; }
  std::uint8_t value() const { return static_cast<std::uint8_t>(negative_ ? (256U - low_) & 0xFFU : low_); }

 private:
  bool first_ = true;
  bool negative_ = false;
  bool digits_ = false;
  bool valid_ = true;
  unsigned low_ = 0;
};

class ChatterTextReader {
 public:
  explicit ChatterTextReader(ChatterBytes& bytes) : cursor_(bytes) {}

  // The header is not looked at.
  bool line(const ChatterLine& line, ChatterDef& chatter, ChatterTextProblem& problem) {
    switch (line.kind) {
      case ChatterLineKind::kHeader: cursor_.skipLine(); return true;
      case ChatterLineKind::kNumber: return number(line.number(chatter), problem);
      case ChatterLineKind::kText: text(line.text(chatter), line.room.editor); return true;
    }
    return true;
  }

 private:
  // The word: the characters up to the next one of code 32 or below.
  bool number(std::uint8_t& value, ChatterTextProblem& problem) {
    value = 0;
    cursor_.skipBlanks();
    if (cursor_.atEnd()) return true;
    const int line = cursor_.line();
    LowEightBitsDecimal decimal;
    std::string shown;
    for (int c = cursor_.peek(); c > ' '; c = cursor_.peek()) {
      if (shown.size() < kFoundShown) shown.push_back(static_cast<char>(c));
      decimal.take(static_cast<char>(c));
      cursor_.take();
    }
    if (!decimal.valid()) {
      problem = ChatterTextProblem{line, shown};
      return false;
    }
    value = decimal.value();
    cursor_.skipLine();
    return true;
  }

  void text(std::string& value, std::size_t capacity) {
    value.clear();
    if (cursor_.atEnd()) return;
    value = cursor_.takeLine(capacity);
  }

  TextCursor cursor_;
};

}  // namespace

bool readChatterText(ChatterBytes& bytes, ChatterDef& chatter, ChatterTextProblem& problem) {
  chatter = ChatterDef{};
  ChatterTextReader reader(bytes);
  for (const ChatterLine& line : chatterLines()) {
    if (!reader.line(line, chatter, problem)) return false;
  }
  return true;
}

bool readChatterText(std::string_view text, ChatterDef& chatter, ChatterTextProblem& problem) {
  TextPieces whole(text);
  return readChatterText(whole, chatter, problem);
}

}  // namespace lorvex
