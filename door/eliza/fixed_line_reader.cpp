#include "door/eliza/fixed_line_reader.h"

#include "door/state/line_end.h"

namespace lorvex {
namespace {

using Traits = std::streambuf::traits_type;

}  // namespace

// CRs before an LF belong to its line end (CR LF, and the CR CR LF some
// converters leave); CRs followed by anything else end the line themselves,
// as an editor set to old Macintosh line ends writes them.
std::streambuf::int_type FixedLineReader::next() {
  const auto ch = source_.sbumpc();
  if (ch != Traits::to_int_type('\r')) return ch;
  while (source_.sgetc() == Traits::to_int_type('\r')) source_.sbumpc();
  if (source_.sgetc() == Traits::to_int_type('\n')) source_.sbumpc();
  return Traits::to_int_type('\n');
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
