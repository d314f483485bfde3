// Plain text cut into the rows it fills on the 80-column screen, so that a
// paged display counts screen rows and not lines of the file: a line wider
// than the screen takes several, and none scrolls away unseen.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lorvex::bbshost {

struct TextRow {
  enum class End {
    line,        // where its line ends: CR LF follows
    wrapped,     // filled to column 80: the screen wraps by itself
    unfinished,  // a piece of a row that goes on
  };
  std::string bytes;
  End end = End::line;
};

// Fed the text a piece at a time, it hands on each row as it is complete,
// laid out as the ANSI interpreter lays out text: a tab to the next stop of
// eight, Backspace and CR back, a bell nothing. A line end right after a row
// filled to column 80 adds no empty row. A Ctrl-Z ends the text (a DOS
// editor may end a file with one). No row is held longer than
// kLongestPiece bytes: a row that keeps going back over itself is handed on
// in unfinished pieces.
class TextRows {
 public:
  // Takes each row; false stops the text.
  using Sink = std::function<bool(const TextRow&)>;
  static constexpr std::size_t kLongestPiece = 4096;

  explicit TextRows(Sink sink) : sink_(std::move(sink)) {}

  // False once the text has ended or the sink stopped it.
  bool feed(std::string_view bytes);
  // The last row, ended as a line, when the text did not end with one.
  void finish();

 private:
  bool feedByte(char byte);
  bool handOn(TextRow::End end);

  Sink sink_;
  std::string row_;
  int column_ = 0;  // 0-based, where the next glyph goes
  bool afterCarriageReturn_ = false;
  bool justWrapped_ = false;
  bool ended_ = false;
};

}  // namespace lorvex::bbshost
