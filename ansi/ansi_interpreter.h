// Paints ANSI art (code page 437 text with ANSI.SYS escape sequences) into a CellGrid.
#pragma once

#include <string_view>
#include <vector>

#include "ansi/cell_grid.h"

namespace lorvex::ansi {

// A byte state machine that feeds a CellGrid the way ANSI.SYS would:
// ESC[ with H f A B C D s u J K m; of the private modes only line wrap
// (ESC[=7h/l of ANSI.SYS, ESC[?7h/l of VT terminals), the others are ignored;
// CR, LF, BS and TAB; every other byte is a glyph. A Ctrl-Z (0x1A) ends the
// file: nothing after it is shown (a SAUCE record lives there).
class AnsiInterpreter {
 public:
  explicit AnsiInterpreter(CellGrid& grid);

  // Feeds more bytes; may be called with a file split anywhere.
  void feed(std::string_view bytes);
  // True once the end-of-file mark has been seen.
  bool ended() const { return ended_; }

 private:
  void feedByte(unsigned char byte);
  void textByte(unsigned char byte);
  void escapeByte(unsigned char byte);
  void csiByte(unsigned char byte);
  void endParameter();
  void dispatchCsi(unsigned char final);
  void selectGraphicRendition();
  void setPrivateMode(unsigned char final);
  void putGlyph(unsigned char byte);

  enum class State { kText, kEscape, kCsi };
  CellGrid& grid_;
  State state_ = State::kText;
  std::vector<int> parameters_;
  bool parameterStarted_ = false;
  bool privateMode_ = false;
  unsigned char privateMarker_ = 0;
  // With wrap off a glyph at column 80 stays there and the next one
  // overwrites it: pictures that fill whole rows and end them with CR LF
  // rely on it.
  bool wrap_ = true;
  int parameter_ = 0;      // the parameter being read, capped
  bool reversed_ = false;  // SGR 7 in force: the colours stand swapped
  int savedColumn_ = 1;
  int savedRow_ = 1;
  bool ended_ = false;
};

// Paints a whole screen file into the grid from where its cursor stands.
void paintAnsi(CellGrid& grid, std::string_view bytes);

}  // namespace lorvex::ansi
