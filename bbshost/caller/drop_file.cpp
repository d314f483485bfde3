#include "bbshost/caller/drop_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <system_error>

#include "bbshost/caller/caller_text.h"
#include "bbshost/local/file_descriptor.h"

namespace lorvex {
namespace {

// Drop files are a few hundred bytes; anything this large is something else.
constexpr std::size_t kMaxFileSize = 64 * 1024;
constexpr int kDoor32SysLines = 11;
// DOOR.SYS: the fields the door reads sit in the first 20 lines; the alias
// (line 36) came with the 52-line layout, older BBSes stop at line 31.
constexpr int kDoorSysRequiredLines = 20;
constexpr int kDoorSysAliasLine = 36;
constexpr long long kMaxSecondsLeft = 60LL * kMaxMinutesLeft;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// A Windows editor may put a UTF-8 byte-order mark first.
std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// A DOS editor may leave a ^Z after the last line.
std::vector<std::string_view> splitLines(std::string_view text) {
  text = withoutByteOrderMark(text);
  while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    lines.push_back(trim(text.substr(0, newline)));
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  }
  return lines;
}

std::optional<long long> parseNumber(std::string_view text) {
  long long value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  if (text.empty() || status != std::errc() || stop != end) return std::nullopt;
  return value;
}

constexpr std::size_t kQuotedLength = 24;

// A field's value as an error text may quote it: short, and printable ASCII
// only (the text goes to the BBS's terminal and the log).
std::string quoted(std::string_view value) {
  std::string text = "\"";
  for (const char c : value.substr(0, kQuotedLength)) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  return text + (value.size() > kQuotedLength ? "...\"" : "\"");
}

// What a message says its line holds: the value quoted, when it may be.
std::string subject(std::string_view value, Quoting quoting) {
  switch (quoting) {
    case Quoting::values: return quoted(value) + " is";
    case Quoting::noneThroughALink: return "the line (not shown: the drop file is a symbolic link) is";
    case Quoting::noneFromAnotherUser: return "the line (not shown: another user owns the drop file) is";
  }
  return "the line is";
}

// The lines of one drop file, and the error and notes that name its lines.
class Reader {
 public:
  Reader(std::string_view text, std::string_view fileName, Quoting quoting, std::string& error, DropFile& dropFile)
      : lines_(splitLines(text)), fileName_(fileName), quoting_(quoting), error_(error), dropFile_(dropFile) {}

  // "\"fast\" is", or why the line is not quoted.
  std::string holds(std::string_view value) const { return subject(value, quoting_); }

  int lineCount() const { return static_cast<int>(lines_.size()); }

  // Line number (from 1), or an error saying the file ends before it.
  std::optional<std::string_view> field(int line, std::string_view meaning) {
    if (line <= lineCount()) return lines_[static_cast<std::size_t>(line - 1)];
    fail(line, meaning, lines_.empty() ? "missing, the file is empty"
                                       : "missing, the file ends after line " + std::to_string(lineCount()));
    return std::nullopt;
  }

  std::optional<long long> number(int line, std::string_view meaning, long long low, long long high) {
    const auto text = field(line, meaning);
    if (!text) return std::nullopt;
    const auto value = parseNumber(*text);
    if (!value) {
      fail(line, meaning, text->empty() ? "empty, a number was expected" : holds(*text) + " not a number");
    } else if (*value < low || *value > high) {
      fail(line, meaning, std::to_string(*value) + " is not between " + std::to_string(low) + " and " +
                              std::to_string(high));
    } else {
      return value;
    }
    return std::nullopt;
  }

  // The number on a line that is there, without an error when it is not one.
  std::optional<long long> numberIfAny(int line) const {
    if (line > lineCount()) return std::nullopt;
    return parseNumber(lines_[static_cast<std::size_t>(line - 1)]);
  }

  // Control characters could reach the sysop's terminal: they are dropped.
  std::optional<std::string> text(int line, std::string_view meaning) {
    const auto value = field(line, meaning);
    if (!value) return std::nullopt;
    std::string result = bbshost::withoutControls(*value);
    if (result.size() > kDropFileTextLength) result.resize(kDropFileTextLength);
    return std::string(trim(result));
  }

  // The first fault is the one reported.
  void fail(int line, std::string_view meaning, const std::string& what) {
    if (!failed_) error_ = where(line, meaning) + what;
    failed_ = true;
  }

  void note(int line, std::string_view meaning, const std::string& what) {
    dropFile_.notes.push_back(where(line, meaning) + what);
  }

 private:
  std::string where(int line, std::string_view meaning) const {
    return std::string(fileName_) + ", line " + std::to_string(line) + " (" + std::string(meaning) + "): ";
  }

  std::vector<std::string_view> lines_;
  std::string_view fileName_;
  Quoting quoting_;
  std::string& error_;
  DropFile& dropFile_;
  bool failed_ = false;
};

// Some BBSes put seconds, or a large constant meaning "no limit", where the
// minutes belong: more than a day of minutes is read as seconds, and what is
// still more than a day becomes a day. A negative count is an overdrawn
// account, taken as no time left.
int saneMinutes(long long value, int line, Reader& reader) {
  constexpr std::string_view kMeaning = "time left";
  if (value < 0) {
    reader.note(line, kMeaning, std::to_string(value) + " is negative, taken as 0 minutes");
    return 0;
  }
  if (value <= kMaxMinutesLeft) return static_cast<int>(value);
  const long long minutes = std::min<long long>(value / 60, kMaxMinutesLeft);
  reader.note(line, kMeaning,
              std::to_string(value) + " is more than a day, read as seconds: " + std::to_string(minutes) + " minutes");
  return static_cast<int>(minutes);
}

// WWIV writes the seconds left on DOOR32.SYS line 9, where the minutes belong.
bool writesSecondsLeft(std::string_view bbsSoftware) { return upper(bbsSoftware).starts_with("WWIV"); }

int minutesFromSeconds(long long seconds, int line, Reader& reader) {
  if (seconds < 0) return saneMinutes(seconds, line, reader);
  if (seconds <= kMaxSecondsLeft) return static_cast<int>(seconds / 60);
  reader.note(line, "time left",
              std::to_string(seconds) + " seconds is more than a day, taken as " + std::to_string(kMaxMinutesLeft) +
                  " minutes");
  return kMaxMinutesLeft;
}

// The caller needs a name: each of real name and alias stands in for the other.
bool settleNames(DropFile& dropFile, int realNameLine, Reader& reader) {
  if (dropFile.callerAlias.empty()) dropFile.callerAlias = dropFile.callerRealName;
  if (dropFile.callerRealName.empty()) dropFile.callerRealName = dropFile.callerAlias;
  if (!dropFile.callerRealName.empty()) return true;
  reader.fail(realNameLine, "caller's name", "empty, and the file gives no alias either");
  return false;
}

// DOOR32.SYS line 10: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max Graphics.
Emulation door32Emulation(long long code, Reader& reader) {
  if (code >= 0 && code <= 4) return static_cast<Emulation>(code);
  reader.note(10, "emulation", std::to_string(code) + " is not a known emulation, taken as ANSI");
  return Emulation::ansi;
}

constexpr long long kIntMin = std::numeric_limits<int>::min();
constexpr long long kIntMax = std::numeric_limits<int>::max();
constexpr long long kLongMin = std::numeric_limits<long long>::min();
constexpr long long kLongMax = std::numeric_limits<long long>::max();
constexpr long long kLevelMax = std::numeric_limits<std::uint16_t>::max();

// DOOR32.SYS, one field a line: comm type, comm handle, baud, BBS software, user
// record number, real name, alias, security level, minutes left (seconds from
// WWIV), emulation, node.
bool readDoor32Sys(Reader& reader, DropFile& dropFile) {
  if (!reader.field(kDoor32SysLines, "node number")) return false;
  const auto comm = reader.number(1, "comm type", 0, 2);
  const auto handle = reader.number(2, "comm handle", kIntMin, kIntMax);
  const auto baud = reader.number(3, "baud rate", 0, kIntMax);
  const auto level = reader.number(8, "security level", 0, kLevelMax);
  const auto minutes = reader.number(9, "time left", kLongMin, kLongMax);
  const auto emulation = reader.number(10, "emulation", kIntMin, kIntMax);
  const auto node = reader.number(11, "node number", 0, kLevelMax);
  if (!comm || !handle || !baud || !level || !minutes || !emulation || !node) return false;
  dropFile.commType = static_cast<CommType>(*comm);
  dropFile.handle = static_cast<int>(*handle);
  dropFile.baud = static_cast<long>(*baud);
  dropFile.bbsSoftware = *reader.text(4, "BBS software");
  dropFile.callerRealName = *reader.text(6, "caller's real name");
  dropFile.callerAlias = *reader.text(7, "caller's alias");
  dropFile.securityLevel = static_cast<std::uint16_t>(*level);
  dropFile.minutesLeft = writesSecondsLeft(dropFile.bbsSoftware) ? minutesFromSeconds(*minutes, 9, reader)
                                                                 : saneMinutes(*minutes, 9, reader);
  dropFile.emulation = door32Emulation(*emulation, reader);
  dropFile.node = static_cast<int>(*node);
  return settleNames(dropFile, 6, reader);
}

// DOOR.SYS line 1: "COM0:" is a local session, "COM1:" and up a serial port;
// some BBSes leave out the colon.
std::optional<CommType> doorSysPort(Reader& reader) {
  const auto text = reader.field(1, "comm port");
  if (!text) return std::nullopt;
  std::string port = upper(*text);
  if (port.ends_with(':')) port.pop_back();
  const auto number = port.starts_with("COM") ? parseNumber(std::string_view(port).substr(3)) : std::nullopt;
  if (!number || *number < 0 || *number > 255) {
    reader.fail(1, "comm port", reader.holds(*text) + " not a port such as COM0: or COM1:");
    return std::nullopt;
  }
  return *number == 0 ? CommType::local : CommType::serial;
}

// DOOR.SYS line 20: "GR" graphics (ANSI), "NG" none, "7E" a 7-bit caller.
Emulation doorSysEmulation(Reader& reader) {
  const std::string mode = upper(*reader.field(20, "graphics mode"));
  if (mode == "GR") return Emulation::ansi;
  if (mode == "NG" || mode == "7E") return Emulation::ascii;
  if (mode == "RIP") return Emulation::rip;
  reader.note(20, "graphics mode", reader.holds(mode) + " not GR, NG or 7E, taken as ANSI");
  return Emulation::ansi;
}

// DOOR.SYS has the seconds left (line 18) and the minutes left (line 19);
// BBSes fill one of them carelessly. Plausible minutes win, then plausible
// seconds, then the minutes made sane.
std::optional<int> doorSysMinutes(Reader& reader) {
  const auto seconds = reader.numberIfAny(18);
  const auto minutes = reader.numberIfAny(19);
  if (minutes && *minutes >= 0 && *minutes <= kMaxMinutesLeft) return static_cast<int>(*minutes);
  if (seconds && *seconds >= 0 && *seconds <= kMaxSecondsLeft) {
    if (minutes) {
      reader.note(19, "time left", std::to_string(*minutes) + " minutes is implausible, used line 18's seconds");
    }
    return static_cast<int>(*seconds / 60);
  }
  if (minutes) return saneMinutes(*minutes, 19, reader);
  reader.number(19, "time left", 0, kMaxMinutesLeft);
  return std::nullopt;
}

// DOOR.SYS, the classic 52-line layout: the door reads the comm port (1),
// baud (2), node (4), real name (10), where the caller calls from and the
// phones (11 to 13), security level (15), seconds and minutes left (18, 19),
// graphics mode (20) and alias (36). Line 14, the caller's password, is
// never looked at.
bool readDoorSys(Reader& reader, DropFile& dropFile) {
  if (!reader.field(kDoorSysRequiredLines, "graphics mode")) return false;
  const auto comm = doorSysPort(reader);
  const auto baud = reader.number(2, "baud rate", 0, kIntMax);
  const auto node = reader.number(4, "node number", 0, kLevelMax);
  const auto level = reader.number(15, "security level", 0, kLevelMax);
  const auto minutes = doorSysMinutes(reader);
  if (!comm || !baud || !node || !level || !minutes) return false;
  dropFile.commType = *comm;
  dropFile.baud = static_cast<long>(*baud);
  dropFile.node = static_cast<int>(*node);
  dropFile.callerRealName = *reader.text(10, "caller's real name");
  dropFile.callerLocation = *reader.text(11, "where the caller calls from");
  dropFile.callerPhone = *reader.text(12, "caller's phone");
  dropFile.callerDataPhone = *reader.text(13, "caller's data phone");
  dropFile.securityLevel = static_cast<std::uint16_t>(*level);
  dropFile.minutesLeft = *minutes;
  dropFile.emulation = doorSysEmulation(reader);
  if (reader.lineCount() >= kDoorSysAliasLine) dropFile.callerAlias = *reader.text(kDoorSysAliasLine, "alias");
  return settleNames(dropFile, 10, reader);
}

// The entry of dir whose name is name without regard to case; the sorted
// first when there are several.
std::optional<std::filesystem::path> findInDirectory(const std::filesystem::path& dir, std::string_view name) {
  std::error_code ec;
  std::vector<std::filesystem::path> matches;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (upper(it->path().filename().string()) == upper(name)) matches.push_back(it->path());
  }
  if (matches.empty()) return std::nullopt;
  return *std::ranges::min_element(matches);
}

std::optional<std::filesystem::path> locate(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    for (const std::string_view name : {"DOOR32.SYS", "DOOR.SYS"}) {
      if (auto found = findInDirectory(path, name)) return found;
    }
    error = path.string() + ": no DOOR32.SYS or DOOR.SYS in this directory";
    return std::nullopt;
  }
  if (std::filesystem::exists(path, ec)) return path;
  if (auto found = findInDirectory(path.parent_path(), path.filename().string())) return found;
  error = path.string() + ": no such file";
  return std::nullopt;
}

// The file's text, and whether errors may quote it.
struct ReadFile {
  std::string text;
  Quoting quoting = Quoting::values;
};

// Opens the file itself where it can; through its link (never quoted) where
// it is one. Non-blocking, so that a FIFO in its place cannot hang the host.
bbshost::FileDescriptor openDropFile(const std::filesystem::path& path, Quoting& quoting) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  bbshost::FileDescriptor file(::open(path.c_str(), kFlags | O_NOFOLLOW));
  if (file.valid() || errno != ELOOP) return file;
  quoting = Quoting::noneThroughALink;
  return bbshost::FileDescriptor(::open(path.c_str(), kFlags));
}

// Up to limit bytes of the file; false when reading fails.
bool readUpTo(int file, std::size_t limit, std::string& text) {
  text.resize(limit);
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t count = ::read(file, text.data() + got, limit - got);
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    got += static_cast<std::size_t>(count);
  }
  text.resize(got);
  return true;
}

// "FILE: cannot be read: Permission denied" and, where the BBS wrote it for
// its own user alone, what it must do.
std::string unreadableFile(const std::filesystem::path& path, int cause) {
  std::string said = path.string() + ": cannot be read: " + std::generic_category().message(cause);
  if (cause == EACCES) said += "; the BBS must leave it readable by the user the door runs as";
  return said;
}

std::optional<ReadFile> readSmallFile(const std::filesystem::path& path, std::string& error) {
  ReadFile read;
  const bbshost::FileDescriptor file = openDropFile(path, read.quoting);
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0) {
    error = unreadableFile(path, errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = path.string() + ": not a regular file";
    return std::nullopt;
  }
  if (read.quoting == Quoting::values && status.st_uid != ::geteuid()) read.quoting = Quoting::noneFromAnotherUser;
  if (!readUpTo(file.get(), kMaxFileSize + 1, read.text)) {
    error = unreadableFile(path, errno);
    return std::nullopt;
  }
  if (read.text.size() > kMaxFileSize) {
    error = path.string() + ": larger than " + std::to_string(kMaxFileSize / 1024) + " KiB, not a drop file";
    return std::nullopt;
  }
  return read;
}

// By name, else by the first line: DOOR.SYS starts with a port ("COM1:"),
// DOOR32.SYS with a digit.
DropFileFormat formatOf(const std::filesystem::path& path, std::string_view text) {
  const std::string name = upper(path.filename().string());
  if (name == "DOOR32.SYS") return DropFileFormat::door32Sys;
  if (name == "DOOR.SYS") return DropFileFormat::doorSys;
  text = withoutByteOrderMark(text);
  const std::string first = upper(trim(text.substr(0, text.find('\n'))));
  return first.starts_with("COM") ? DropFileFormat::doorSys : DropFileFormat::door32Sys;
}

}  // namespace

std::optional<DropFile> parseDropFile(std::string_view text, DropFileFormat format, std::string_view fileName,
                                      std::string& error, Quoting quoting) {
  DropFile dropFile;
  dropFile.format = format;
  Reader reader(text, fileName, quoting, error, dropFile);
  const bool read = format == DropFileFormat::door32Sys ? readDoor32Sys(reader, dropFile)
                                                        : readDoorSys(reader, dropFile);
  if (!read) return std::nullopt;
  return dropFile;
}

std::optional<DropFile> loadDropFile(const std::filesystem::path& path, std::string& error) {
  const auto found = locate(path, error);
  if (!found) return std::nullopt;
  const auto read = readSmallFile(*found, error);
  if (!read) return std::nullopt;
  return parseDropFile(read->text, formatOf(*found, read->text), found->string(), error, read->quoting);
}

bool isConnectedSocket(int fd) {
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

bool usesInheritedSocket(const DropFile& dropFile) {
  return dropFile.commType == CommType::telnet && dropFile.handle > 0;
}

}  // namespace lorvex
