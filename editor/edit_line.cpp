// EditLine: the one-line text editor on the console stream.
#include <algorithm>
#include <string>

#include "ansi/pc_keys.h"
#include "editor/screen_unit.h"

namespace lorvex::editor {
namespace {

constexpr std::uint8_t kFillerGlyph = 0xB1;  // '▒'

struct LineState {
  std::string text;
  std::size_t cursor = 0;
  bool insert = true;
  bool untouched = true;
};

// The cursor keys; the flag tells whether the key was one of them.
bool moveCursor(LineState& line, std::uint8_t scan) {
  switch (scan) {
    case ansi::kScanLeft:
      if (line.cursor > 0) --line.cursor;
      break;
    case ansi::kScanRight:
      if (line.cursor < line.text.size()) ++line.cursor;
      break;
    case ansi::kScanHome: line.cursor = 0; break;
    case ansi::kScanEnd: line.cursor = line.text.size(); break;
    default: return false;
  }
  line.untouched = false;
  return true;
}

// Ins and Del leave the untouched flag as it is.
void extendedKey(ScreenUnit& unit, LineState& line, std::uint8_t scan) {
  if (moveCursor(line, scan)) return;
  if (scan == ansi::kScanInsert) {
    line.insert = !line.insert;
    unit.SetCursorShape(line.insert ? kCursorNormal : kCursorBlock);
  } else if (scan == ansi::kScanDelete && line.cursor < line.text.size()) {
    line.text.erase(line.cursor, 1);
  }
}

// Typing over an untouched text replaces it; at the limit a character is dropped.
void typeCharacter(LineState& line, char c, std::size_t limit) {
  if (line.untouched) {
    line.untouched = false;
    line.text.clear();
    line.cursor = 0;
  }
  if (line.text.size() >= limit) return;
  if (line.insert) {
    line.text.insert(line.cursor, 1, c);
  } else if (line.cursor == line.text.size()) {
    line.text.push_back(c);
  } else {
    line.text[line.cursor] = c;
  }
  ++line.cursor;
}

}  // namespace

// Control characters never enter the text: a line feed or a Ctrl-Z would
// break the one-value-a-line chatter file. A hand-edited text may be longer
// than the limit and reach the last cell of the screen: the line is drawn
// without the scroll a DOS console would make there.
int ScreenUnit::EditLine(int column, int row, std::string& text, std::uint8_t limit, std::uint8_t textAttribute,
                         std::uint8_t untouchedAttribute, std::uint8_t fillerAttribute, std::size_t capacity) {
  LineState line{text, text.size()};
  // One cell more than the longest text, or all of a longer one, so that no
  // glyph of it is left standing when it gets shorter.
  const std::size_t fieldWidth = std::max<std::size_t>(limit + 1U, text.size());
  SetCursorShape(kCursorNormal);
  for (;;) {
    console_.setAttribute(line.untouched ? untouchedAttribute : textAttribute);
    console_.moveTo(column, row);
    console_.writeWithoutScrolling(line.text);
    console_.setAttribute(fillerAttribute);
    for (std::size_t k = line.text.size(); k < fieldWidth; ++k) console_.writeWithoutScrolling(kFillerGlyph);
    console_.moveTo(column + static_cast<int>(line.cursor), row);
    const std::uint8_t key = ReadRawKey();
    if (key == 0) {
      extendedKey(*this, line, ReadRawKey());
    } else if (key == ansi::kKeyBackspace) {
      if (line.cursor > 0) line.text.erase(--line.cursor, 1);
    } else if (key == ansi::kKeyEnter) {
      text = line.text.substr(0, capacity);
      return 0;
    } else if (key == ansi::kKeyEscape) {
      return 1;
    } else if (key >= 0x20) {
      typeCharacter(line, static_cast<char>(key), limit);
    }
  }
}

}  // namespace lorvex::editor
