// Writing the 27 lines of a definition file.
#include <cstdint>
#include <string>

#include "ansi/cp437.h"
#include "editor/chatter_file.h"

namespace lorvex::editor {
namespace {

void line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

// to_string promotes the byte to int, so 7 is written as the digit "7" and not as the control
// character 7.
void line(std::string& out, std::uint8_t number) { line(out, std::to_string(number)); }

}  // namespace

std::string chatterFileName(int chatterNumber, std::string_view extension) {
  return "LORVEX" + std::to_string(chatterNumber) + std::string(extension);
}

std::string chatterFileHeader() {
  using namespace ansi::literals;
  return "≡ [ZEK]'s Lorvex 2.1 Chatter definition file ≡"_cp437;
}

// No field names are written, so a value's place among the lines is all that identifies it; a
// changed order or an added line moves everything after it.
std::string writeChatterText(const ChatterFile& chatter) {
  std::string out;
  line(out, chatterFileHeader());
  for (const ChatterWindow& window : chatter.Window) {
    for (const std::uint8_t value : {window.Left, window.Top, window.Right, window.Bottom}) line(out, value);
  }
  for (const std::uint8_t value : {chatter.UpperColor, chatter.LowerColor, chatter.DigitsColor, chatter.PunctColor,
                                   chatter.RestColor, chatter.ClockColumn, chatter.ClockRow, chatter.ClockColor,
                                   chatter.ColonColor}) {
    line(out, value);
  }
  // The text goes out unescaped. A line break inside it would push every later value down a line.
  line(out, chatter.Description);
  // Column and row alternate, name by name: the first name's pair, then the second's.
  for (const std::uint8_t value : {chatter.NameColumn[0], chatter.NameRow[0], chatter.NameColumn[1],
                                   chatter.NameRow[1]}) {
    line(out, value);
  }
  for (const std::string& nameTemplate : chatter.NameTemplate) line(out, nameTemplate);
  for (const std::uint8_t align : chatter.NameAlign) line(out, align);
  return out;
}

}  // namespace lorvex::editor
