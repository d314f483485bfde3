#include "door/eliza/fixed_line_reader.h"

#include "door/state/line_end.h"

namespace lorvex {
namespace {

using Traits = std::streambuf::traits_type;

}  // namespace

std::streambuf::int_type FixedLineReader::next() {
  const auto ch = source_.sbumpc();
  if (ch == Traits::to_int_type('\r') && source_.sgetc() == Traits::to_int_type('\n')) {
    return source_.sbumpc();
  }
  return ch;
}

std::optional<std::string> FixedLineReader::read(std::size_t room) {
  std::string line;
  // The buffer holds room characters plus the line end: a line end that
  // arrives when the buffer is full is read as the next, empty line.
  while (line.size() <= room) {
    const auto ch = next();
    if (Traits::eq_int_type(ch, Traits::eof())) break;
    line.push_back(Traits::to_char_type(ch));
    if (line.back() == '\n') break;
  }
  if (line.empty()) return std::nullopt;
  // The line was a C string: it ends at its first zero byte.
  const auto zero = line.find('\0');
  if (zero != std::string::npos) line.resize(zero);
  CutAtLineEnd(line);
  return line;
}

}  // namespace lorvex
