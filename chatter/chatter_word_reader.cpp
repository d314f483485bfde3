#include "chatter/chatter_word_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "chatter/chatter_format.h"

namespace lorvex {
namespace {

// What a problem report shows of a bad word at most.
constexpr std::size_t kFoundShown = 24;

// A cursor over the file's text that knows its line number.
class TextCursor {
 public:
  explicit TextCursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  int line() const { return line_; }

  void skipLine() {
    const std::size_t end = text_.find('\n', position_);
    position_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (end != std::string_view::npos) ++line_;
  }

  // The rest of the current line without its CR LF or LF; the cursor moves past it.
  std::string_view takeLine() {
    const std::size_t end = std::min(text_.find('\n', position_), text_.size());
    std::string_view line = text_.substr(position_, end - position_);
    if (end < text_.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    skipLine();
    return line;
  }

  // Skips everything of code 32 or below: blanks, tabs and whole empty lines.
  void skipBlanks() {
    while (!atEnd() && static_cast<unsigned char>(text_[position_]) <= ' ') {
      if (text_[position_] == '\n') ++line_;
      ++position_;
    }
  }

  // The characters up to the next one of code 32 or below.
  std::string_view takeWord() {
    const std::size_t start = position_;
    while (!atEnd() && static_cast<unsigned char>(text_[position_]) > ' ') ++position_;
    return text_.substr(start, position_ - start);
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};

// A decimal number with an optional sign, kept to its low 8 bits.
bool decimalLow8(std::string_view word, std::uint8_t& value) {
  const bool negative = !word.empty() && word.front() == '-';
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
  if (word.empty()) return false;
  unsigned low = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    low = (low * 10 + static_cast<unsigned>(c - '0')) & 0xFFU;
  }
  value = static_cast<std::uint8_t>(negative ? (256U - low) & 0xFFU : low);
  return true;
}

class ChatterTextReader {
 public:
  explicit ChatterTextReader(std::string_view text) : cursor_(text) {}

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
  bool number(std::uint8_t& value, ChatterTextProblem& problem) {
    value = 0;
    cursor_.skipBlanks();
    if (cursor_.atEnd()) return true;
    const int line = cursor_.line();
    const std::string_view word = cursor_.takeWord();
    if (!decimalLow8(word, value)) {
      problem = ChatterTextProblem{line, std::string(word.substr(0, kFoundShown))};
      return false;
    }
    cursor_.skipLine();
    return true;
  }

  void text(std::string& value, std::size_t capacity) {
    value.clear();
    if (cursor_.atEnd()) return;
    value = std::string(cursor_.takeLine().substr(0, capacity));
  }

  TextCursor cursor_;
};

}  // namespace

bool readChatterText(std::string_view text, ChatterDef& chatter, ChatterTextProblem& problem) {
  chatter = ChatterDef{};
  ChatterTextReader reader(text);
  for (const ChatterLine& line : chatterLines()) {
    if (!reader.line(line, chatter, problem)) return false;
  }
  return true;
}

}  // namespace lorvex
