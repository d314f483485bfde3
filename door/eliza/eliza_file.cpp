#include "door/eliza/eliza_file.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

#include "door/eliza/eliza.h"
#include "door/eliza/fixed_line_reader.h"
#include "door/state/door.h"
#include "door/state/text_file_encoding.h"

namespace lorvex {
namespace {

constexpr std::string_view kMarker = "\xC4\xC4\xC4\xCD\xCD\xCD";
// The same marker as a UTF-8 editor writes it, read as code page 437 bytes.
constexpr std::string_view kMarkerUtf8 =
    "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"   // ───
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90";  // ═══
constexpr std::string_view kEntryEnd = "---";
constexpr int kOutOfMemoryExit = 1;

void upperAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// A keyword line as stored: underscores become spaces, so "_YOU_" matches the
// word alone inside the space-framed line; cut to the keyword's capacity.
std::string keywordOf(std::string line) {
  std::replace(line.begin(), line.end(), '_', ' ');
  upperAscii(line);
  if (line.size() > kKeywordLength) line.resize(kKeywordLength);
  return line;
}

// Appends one reply line; true when it ends in "@" and the reply goes on.
// Text beyond the reply's capacity is cut: the lines are still read, so the
// entry's structure survives, but their surplus characters are dropped.
bool appendReplyLine(std::string& reply, std::string_view line) {
  const bool continues = !line.empty() && line.back() == '@';
  if (continues) line.remove_suffix(1);
  const std::size_t room = kReplyLength - reply.size();
  reply.append(line.substr(0, std::min(room, line.size())));
  return continues;
}

class KeywordFileParser {
 public:
  KeywordFileParser(std::streambuf& source, ElizaTables& tables) : lines_(source), tables_(tables) {}

  void parse() {
    nextLine();  // free text
    tables_.FarewellKeyword = nextLine().value_or("");
    upperAscii(tables_.FarewellKeyword);
    tables_.FarewellReply = nextLine().value_or("");
    nextLine();  // free text
    readSection(tables_.StartUpLines, kMaxGreetings);
    readSection(tables_.DefaultReplies, kMaxDefaultReplies);
    readKeywords();
  }

 private:
  std::optional<std::string> nextLine() {
    const std::size_t room = linesRead_ < 2 ? kFirstLinesRoom : kLineRoom;
    ++linesRead_;
    return lines_.read(room);
  }

  // Lines up to a marker, at most capacity of them. The line that ends the
  // section is dropped: after a full section that is the next ordinary line.
  void readSection(std::vector<std::string>& section, std::size_t capacity) {
    auto line = nextLine();
    while (line && !isSectionMarker(*line) && section.size() < capacity) {
      section.push_back(*line + "|");
      line = nextLine();
    }
  }

  // A keyword line of blanks (a blank line between entries) would match
  // every line and shadow every entry after it: it is passed over.
  std::optional<std::string> nextKeywordLine() {
    auto line = nextLine();
    while (line && isBlank(*line)) line = nextLine();
    return line;
  }

  // Entries after the 200th are not read: the file is left there.
  void readKeywords() {
    auto line = nextKeywordLine();
    while (line && tables_.Keywords.size() < kMaxKeywords) {
      KeywordEntry entry{keywordOf(*line), {}};
      const bool closed = readReplies(entry);
      // An entry the file ends inside is kept only if it has a reply: a
      // trailing blank line would otherwise become a keyword matching everything.
      if (closed || !entry.Replies.empty()) tables_.Keywords.push_back(std::move(entry));
      if (!closed) return;
      line = nextKeywordLine();
    }
  }

  // Reply lines up to "---"; false when the file ends first. Replies beyond
  // the ninth are read and skipped.
  bool readReplies(KeywordEntry& entry) {
    auto line = nextLine();
    while (line && !line->starts_with(kEntryEnd)) {
      std::string reply;
      bool continues = appendReplyLine(reply, *line);
      while (continues && (line = nextLine())) continues = appendReplyLine(reply, *line);
      reply += '|';
      if (entry.Replies.size() < kMaxReplies) entry.Replies.push_back(std::move(reply));
      if (!line) return false;
      line = nextLine();
    }
    return line.has_value();
  }

  FixedLineReader lines_;
  ElizaTables& tables_;
  int linesRead_ = 0;
};

}  // namespace

bool isSectionMarker(const std::string& line) {
  return line.starts_with(kMarker) || line.starts_with(kMarkerUtf8);
}

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

void readElizaTables(std::istream& in, ElizaTables& tables) {
  tables = ElizaTables{};
  if (in.rdbuf() == nullptr) return;
  // The whole file first: whether it is UTF-8 is decided for the file as a
  // whole, and its lines are then measured in characters.
  const std::string bytes{std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>()};
  std::stringbuf text(cp437FileText(bytes), std::ios::in);
  KeywordFileParser(text, tables).parse();
}

std::string elizaFilePath(const Door& door) {
  return door.lorvexPath() + "LORVEX.EL" + std::to_string(door.chat.ElizaFileNumber);
}

namespace {

// Without keywords an Eliza chat becomes an ordinary chat; the host log says why.
void withoutKeywords(Door& door) {
  if (door.chat.ElizaMode) {
    door.host.HostLogLine(0, "Lorvex : " + elizaProblem(door, elizaFilePath(door)) + " - Eliza stays off");
  }
  door.chat.ElizaMode = false;
  door.chat.SpeakerName[0] = "Sysop";
}

}  // namespace

void loadElizaTables(Door& door, std::istream& in) {
  try {
    readElizaTables(in, door.eliza);
    door.eliza.FileRead = true;
  } catch (const std::bad_alloc&) {
    door.eliza = ElizaTables{};
    door.host.HostPrint("Out of memory loading Eliza keywords. [ENTER]\t");
    door.host.HostExit(kOutOfMemoryExit);
  } catch (const std::exception&) {
    // A file that opens but cannot be read (a directory, a disk error).
    door.eliza = ElizaTables{};
  }
  if (!elizaCanAnswer(door)) withoutKeywords(door);
}

void LoadElizaFile(Door& door) {
  std::ifstream file(elizaFilePath(door), std::ios::binary);
  if (file) return loadElizaTables(door, file);
  door.eliza = ElizaTables{};
  withoutKeywords(door);
}

}  // namespace lorvex
