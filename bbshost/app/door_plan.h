// How the caller reaches the host: over the host's own listener, or handed
// over by a BBS that started the host as a door.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ansi/charset.h"
#include "bbshost/caller/drop_file.h"
#include "bbshost/app/host_options.h"
#include "host/pex_api.h"

namespace lorvex::bbshost {

enum class CallerRoute {
  none,       // --local: the sysop alone
  listener,   // the host waits for a telnet caller
  socket,     // a door on the socket the drop file names
  stdio,      // a door with the caller on standard input and output
};

// What an inherited socket carries.
enum class SocketProtocol {
  telnet,  // the caller's telnet connection itself (Mystic, Talisman)
  raw,     // plain bytes: the BBS speaks telnet to the caller (Synchronet's pass-through socket)
};

struct DoorPlan {
  CallerRoute route = CallerRoute::listener;
  int socket = -1;  // CallerRoute::socket: the inherited descriptor
  SocketProtocol protocol = SocketProtocol::telnet;  // CallerRoute::socket: what it speaks
  std::optional<DropFile> dropFile;
};

// Reads the drop file, if any, and decides. nullopt with a message for the
// sysop when the drop file cannot be read, or names a socket the host did
// not inherit (then --stdio is what the BBS needs).
std::optional<DoorPlan> planDoor(const HostOptions& options, std::string& error);

bool isDoor(CallerRoute route);

// The caller as the door sees it: from the drop file, or from the options.
LorvexUserRecord callerRecord(const HostOptions& options, const std::optional<DropFile>& dropFile);

// The caller's character set in a door: cp437, as BBS terminals are, unless
// the options say utf8.
ansi::Charset doorCharset(const HostOptions& options);
// The host log's line on it: which set, why, and how to change it.
std::string doorCharsetLine(const HostOptions& options);

// What the inherited socket speaks: as the options say, or, by the BBS
// software the drop file names, plain bytes under Synchronet (whose socket
// doors get a pass-through socket) and telnet under any other.
SocketProtocol socketProtocol(const HostOptions& options, const DropFile& dropFile);

// What the host log keeps of the drop file: who, how long, which node, the
// BBS software, and what was read in a way worth knowing; the drop file's
// code page 437 texts in UTF-8, as the log is.
std::vector<std::string> dropFileLines(const DropFile& dropFile);

}  // namespace lorvex::bbshost
