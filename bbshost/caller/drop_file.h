// The BBS drop file: who the caller is and how they are connected, as the BBS
// that started the door wrote it in DOOR32.SYS or DOOR.SYS.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex {

enum class DropFileFormat { door32Sys, doorSys };

// How the caller reaches the door (DOOR32.SYS line 1).
enum class CommType { local = 0, serial = 1, telnet = 2 };

// The caller's terminal (DOOR32.SYS line 10; DOOR.SYS line 20).
enum class Emulation { ascii = 0, ansi = 1, avatar = 2, rip = 3, maxGraphics = 4 };

// Text fields are kept to this many bytes, control characters removed. They
// are code page 437, as the BBS wrote them for DOS doors.
inline constexpr std::size_t kDropFileTextLength = 80;
// Time left is clamped to one day.
inline constexpr int kMaxMinutesLeft = 1440;

struct DropFile {
  DropFileFormat format = DropFileFormat::door32Sys;
  CommType commType = CommType::local;
  int handle = -1;  // the socket or comm handle; -1 when there is none (DOOR.SYS never has one)
  long baud = 0;
  // DOOR32.SYS line 4: the BBS program's name and version ("Synchronet BBS
  // for Linux  Version 3.22a"), not the board's; empty for DOOR.SYS.
  std::string bbsSoftware;
  std::string callerRealName;
  std::string callerAlias;  // the real name when the file gives no alias
  // DOOR.SYS lines 11 to 13 (DOOR32.SYS has none): where the caller calls
  // from ("City, State"), the voice and the data phone.
  std::string callerLocation;
  std::string callerPhone;
  std::string callerDataPhone;
  std::uint16_t securityLevel = 0;
  int minutesLeft = 0;  // 0 to kMaxMinutesLeft
  Emulation emulation = Emulation::ansi;
  int node = 0;
  std::vector<std::string> notes;  // values read in a way the host should log (seconds taken as minutes...)
};

// Whether errors and notes may quote what a line says (printable ASCII
// only, 24 bytes at most). A file reached through a symbolic link, or one
// another user owns, may be anything (a password file): its text is never
// quoted.
enum class Quoting { values, noneThroughALink, noneFromAnotherUser };

// Parses the text of a drop file. fileName is only used in the error text,
// which names the file, the line and what was wrong.
std::optional<DropFile> parseDropFile(std::string_view text, DropFileFormat format, std::string_view fileName,
                                      std::string& error, Quoting quoting = Quoting::values);

// Reads a drop file. path is the file, or a directory holding DOOR32.SYS or
// DOOR.SYS (DOOR32.SYS preferred); names are matched without regard to case,
// also the last part of a file path that does not exist as written. The
// format comes from the file name, or from the first line for other names.
// Errors quote the file's text only when it is a regular file of this
// user's, opened without following a symbolic link.
std::optional<DropFile> loadDropFile(const std::filesystem::path& path, std::string& error);

// True when fd is an open, connected stream socket.
bool isConnectedSocket(int fd);

// True when the drop file hands the door the caller's socket; otherwise the
// caller is on standard input and output (local, serial, or telnet with -1).
bool usesInheritedSocket(const DropFile& dropFile);

}  // namespace lorvex
