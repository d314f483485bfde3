#include "chatter/chatter_line_reader.h"

#include <limits>
#include <string>

#include "chatter/chatter_format.h"

namespace lorvex {
namespace {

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

// The version's digits as an 8-bit sum. A header too short to hold both
// digits gives version 0: an old file, without names.
std::uint8_t readVersionLine(std::istream& in) {
  constexpr std::size_t kDigitsEnd = kVersionOnesAt + 1;
  const std::string header = readTextLine(in, kDigitsEnd);
  if (header.size() < kDigitsEnd) return 0;
  const auto tens = static_cast<unsigned char>(header[kVersionTensAt]);
  const auto ones = static_cast<unsigned char>(header[kVersionOnesAt]);
  return static_cast<std::uint8_t>(((tens - '0') * 10 + (ones - '0')) & 0xFF);
}

void readLine(std::istream& in, const ChatterLine& line, ChatterDef& def) {
  switch (line.kind) {
    case ChatterLineKind::kHeader: def.FileVersion = readVersionLine(in); return;
    case ChatterLineKind::kNumber: line.number(def) = readNumberLine(in); return;
    case ChatterLineKind::kText: line.text(def) = readTextLine(in, line.room.door); return;
  }
}

}  // namespace

void readChatterDef(std::istream& in, ChatterDef& def) {
  for (const ChatterLine& line : chatterLines()) {
    if (def.FileVersion < line.sinceVersion) {
      def.NameColumn[0] = 0;  // names off; the other name fields stay as they were
      return;
    }
    readLine(in, line, def);
  }
}

}  // namespace lorvex
