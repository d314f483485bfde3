#include "door/abbrev/abbreviation_file.h"

#include <optional>

#include "door/state/door.h"
#include "door/state/line_end.h"

namespace lorvex {
namespace {

using Traits = std::streambuf::traits_type;

// One line cut at its line end and at 40 characters; the rest of a longer
// line is skipped, however long it is. Nothing at the end of the file.
std::optional<std::string> readLine(std::streambuf& source) {
  std::string line;
  bool readAny = false;
  for (auto ch = source.sbumpc(); !Traits::eq_int_type(ch, Traits::eof()); ch = source.sbumpc()) {
    readAny = true;
    const char c = Traits::to_char_type(ch);
    if (c == '\n') break;
    if (line.size() <= kAbbrevLineLength) line.push_back(c);
  }
  if (!readAny) return std::nullopt;
  // The line was a C string: it ends at its first zero byte.
  const auto zero = line.find('\0');
  if (zero != std::string::npos) line.resize(zero);
  CutAtLineEnd(line);
  if (line.size() > kAbbrevLineLength) line.resize(kAbbrevLineLength);
  return line;
}

}  // namespace

void readAbbreviations(std::istream& in, AbbrevTable& table) {
  table = AbbrevTable{};
  if (in.rdbuf() == nullptr) return;
  std::streambuf& source = *in.rdbuf();
  auto line = readLine(source);
  while (line && *line != kAbbrevEndMark && table.Pairs.size() < kMaxAbbrevs) {
    auto expansion = readLine(source);
    if (!expansion) return;
    table.Pairs.push_back({std::move(*line), std::move(*expansion)});
    line = readLine(source);
  }
}

std::string abbreviationFileText(const AbbrevTable& table) {
  std::string text;
  for (const Abbreviation& pair : table.Pairs) text += pair.Short + "\r\n" + pair.Expansion + "\r\n";
  text += kAbbrevEndMark;
  text += "\r\n";
  return text;
}

std::string abbreviationFilePath(const Door& door) { return door.lorvexPath() + "LORVEX.ABV"; }

}  // namespace lorvex
