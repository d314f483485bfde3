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

struct DoorPlan {
  CallerRoute route = CallerRoute::listener;
  int socket = -1;  // CallerRoute::socket: the inherited descriptor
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

// What the host log keeps of the drop file: who, how long, which node, and
// what was read in a way worth knowing.
std::vector<std::string> dropFileLines(const DropFile& dropFile);

}  // namespace lorvex::bbshost
