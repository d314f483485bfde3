#include "door/abbrev/abbreviation_file.h"

#include <iterator>
#include <optional>

#include "ansi/cp437.h"
#include "door/state/door.h"
#include "door/state/line_end.h"
#include "door/state/text_file_encoding.h"

namespace lorvex {
namespace {

// The file's lines one after the other, each cut as the door reads it.
class LineReader {
 public:
  LineReader(std::string_view bytes, bool utf8) : bytes_(bytes), utf8_(utf8) {}

  // The next line cut at its line end and at 40 characters, however long it
  // is. Nothing at the end of the file.
  std::optional<std::string> next() {
    start_ = position_;
    if (position_ >= bytes_.size()) return std::nullopt;
    const std::size_t end = bytes_.find('\n', position_);
    const std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
    const std::string_view raw = bytes_.substr(position_, stop - position_);
    position_ = end == std::string_view::npos ? bytes_.size() : end + 1;
    std::string line = utf8_ ? ansi::utf8ToCp437(raw) : std::string(raw);
    // The line was a C string: it ends at its first zero byte.
    const auto zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    CutAtLineEnd(line);
    if (line.size() > kAbbrevLineLength) line.resize(kAbbrevLineLength);
    return line;
  }

  // Where the line next() returned last began.
  std::size_t lineStart() const { return start_; }

 private:
  std::string_view bytes_;
  bool utf8_;
  std::size_t position_ = 0;
  std::size_t start_ = 0;
};

std::string lineEndOf(std::string_view bytes) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos || (end > 0 && bytes[end - 1] == '\r')) return "\r\n";
  return "\n";
}

// Blanks an editor left after an abbreviation: a typed word never ends in
// one, so the pair would never expand. The file keeps them. An abbreviation
// that is the end mark but for them keeps them too: without, the table the
// door writes for it would end there when read back.
std::string withoutTrailingBlanks(std::string line) {
  const std::string_view trimmed = std::string_view(line).substr(0, line.find_last_not_of(" \t") + 1);
  if (!isAbbrevEndMark(trimmed)) line.resize(trimmed.size());
  return line;
}

}  // namespace

bool isAbbrevEndMark(std::string_view line) { return line == kAbbrevEndMark || line == kAbbrevEndMarkUtf8; }

AbbreviationFile parseAbbreviationFile(std::string_view bytes) {
  AbbreviationFile file;
  file.utf8 = isUtf8File(bytes);
  file.lineEnd = lineEndOf(bytes);
  LineReader lines(bytes, file.utf8);
  auto line = lines.next();
  while (line && !isAbbrevEndMark(*line) && file.table.Pairs.size() < kMaxAbbrevs) {
    const std::size_t pairStart = lines.lineStart();
    auto expansion = lines.next();
    if (!expansion) {
      file.insertAt = pairStart;  // the lone abbreviation goes after the new end mark
      return file;
    }
    file.table.Pairs.push_back({withoutTrailingBlanks(std::move(*line)), std::move(*expansion)});
    line = lines.next();
  }
  file.insertAt = lines.lineStart();
  file.endMarkFound = line && isAbbrevEndMark(*line);
  return file;
}

void readAbbreviations(std::istream& in, AbbrevTable& table) {
  table = AbbrevTable{};
  if (in.rdbuf() == nullptr) return;
  const std::string bytes{std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>()};
  table = parseAbbreviationFile(bytes).table;
}

std::string abbreviationFileText(const AbbrevTable& table) {
  std::string text;
  for (const Abbreviation& pair : table.Pairs) text += pair.Short + "\r\n" + pair.Expansion + "\r\n";
  text += kAbbrevEndMark;
  text += "\r\n";
  return text;
}

std::string withAddedPair(std::string_view bytes, const Abbreviation& pair) {
  if (bytes.empty()) return abbreviationFileText(AbbrevTable{{pair}});
  const AbbreviationFile file = parseAbbreviationFile(bytes);
  const std::string& end = file.lineEnd;
  std::string added;
  // A last line without its line end gets one before the pair.
  if (file.insertAt == bytes.size() && bytes.back() != '\n') added += end;
  added += fileTextOf(pair.Short, file.utf8) + end + fileTextOf(pair.Expansion, file.utf8) + end;
  if (!file.endMarkFound) added += fileTextOf(kAbbrevEndMark, file.utf8) + end;
  std::string text(bytes.substr(0, file.insertAt));
  text += added;
  text += bytes.substr(file.insertAt);
  return text;
}

std::string abbreviationFilePath(const Door& door) { return door.lorvexPath() + "LORVEX.ABV"; }

}  // namespace lorvex
