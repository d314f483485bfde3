#include "door/screen/chatter_def.h"

#include <fstream>
#include <limits>

#include "door/core/door.h"

namespace lorvex {
namespace {

constexpr std::uint8_t kFirstVersionWithNames = 21;
constexpr std::size_t kHeaderLength = 20;
constexpr int kEndOfFile = std::char_traits<char>::eof();

// Line ends and the text value: a value ends at its first CR or LF, and the
// rest of the line up to the LF is passed over whatever its length.
bool endsValue(int c) { return c == kEndOfFile || c == '\n' || c == '\r'; }

void skipRestOfLine(std::istream& in, int last) {
  if (last == kEndOfFile || last == '\n') return;
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// The first `keep` characters of the next line's value; the whole line is consumed.
std::string readTextLine(std::istream& in, std::size_t keep) {
  std::string text;
  int c = in.get();
  for (; !endsValue(c) && text.size() < keep; c = in.get()) text.push_back(static_cast<char>(c));
  skipRestOfLine(in, c);
  return text;
}

void skipLine(std::istream& in) { skipRestOfLine(in, in.get()); }

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of the next line as atoi reads it (blanks,
// a sign, digits up to the first other character; 0 without digits), kept as
// its low 8 bits. Counting modulo 256 keeps those bits exact for numbers of
// any length, where atoi itself would overflow.
std::uint8_t readNumberLine(std::istream& in) {
  int c = in.get();
  while (isBlank(c)) c = in.get();
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = in.get();
  unsigned value = 0;
  for (; isDigit(c); c = in.get()) value = (value * 10u + static_cast<unsigned>(c - '0')) & 0xFFu;
  skipRestOfLine(in, c);
  if (negative) value = (256u - value) & 0xFFu;
  return static_cast<std::uint8_t>(value);
}

// The version sits in the header's 18th and 20th characters ("2" and "1" of
// "2.1"), as an 8-bit sum. A header too short to hold both digits gives
// version 0: an old file, without names.
std::uint8_t readVersionLine(std::istream& in) {
  const std::string header = readTextLine(in, kHeaderLength);
  if (header.size() < kHeaderLength) return 0;
  const auto tens = static_cast<unsigned char>(header[17]);
  const auto ones = static_cast<unsigned char>(header[19]);
  return static_cast<std::uint8_t>(((tens - '0') * 10 + (ones - '0')) & 0xFF);
}

void readRect(std::istream& in, ChatterRect& rect) {
  rect.Left = readNumberLine(in);
  rect.Top = readNumberLine(in);
  rect.Right = readNumberLine(in);
  rect.Bottom = readNumberLine(in);
}

void readColorsAndClock(std::istream& in, ChatterDef& def) {
  def.UpperColor = readNumberLine(in);
  def.LowerColor = readNumberLine(in);
  def.DigitsColor = readNumberLine(in);
  def.PunctColor = readNumberLine(in);
  def.RestColor = readNumberLine(in);
  def.ClockColumn = readNumberLine(in);
  def.ClockRow = readNumberLine(in);
  def.ClockColor = readNumberLine(in);
  def.ColonColor = readNumberLine(in);
}

void readNames(std::istream& in, ChatterDef& def) {
  def.NameColumn[0] = readNumberLine(in);
  def.NameRow[0] = readNumberLine(in);
  def.NameColumn[1] = readNumberLine(in);
  def.NameRow[1] = readNumberLine(in);
  def.NameTemplate[0] = readTextLine(in, kDoorTemplateLength);
  def.NameTemplate[1] = readTextLine(in, kDoorTemplateLength);
  def.NameAlign[0] = readNumberLine(in);
  def.NameAlign[1] = readNumberLine(in);
}

}  // namespace

// Lines missing at the end of a short file read as 0 or as empty text.
void readChatterDef(std::istream& in, ChatterDef& def) {
  def.FileVersion = readVersionLine(in);
  readRect(in, def.Window[0]);
  readRect(in, def.Window[1]);
  readColorsAndClock(in, def);
  skipLine(in);  // the description: only the chatter list shows it
  if (def.FileVersion < kFirstVersionWithNames) {
    def.NameColumn[0] = 0;  // names off; the other name fields stay as they were
    return;
  }
  readNames(in, def);
}

std::string chatterFilePath(const Door& door, int chatterNumber, std::string_view extension) {
  return door.lorvexPath() + "LORVEX" + std::to_string(chatterNumber) + std::string(extension);
}

bool LoadChatterDef(Door& door, int chatterNumber) {
  std::ifstream file(chatterFilePath(door, chatterNumber, ".CFG"), std::ios::binary);
  if (!file) return false;
  readChatterDef(file, door.chatter);
  return true;
}

}  // namespace lorvex
