/*
 * Decides from the options and the drop file how the caller is reached, and turns the same two
 * sources into the caller's record, the character set, the socket protocol and lines for the log.
 * planDoor comes first: the plan it returns carries the loaded drop file, which callerRecord and
 * dropFileLines then work from. Option text is converted to code page 437 on its way into the
 * record, and drop file text to UTF-8 on its way to the log.
 */
#include "bbshost/app/door_plan.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "ansi/cp437.h"
#include "bbshost/caller/caller_text.h"
#include "host/host.h"

namespace lorvex::bbshost {
namespace {

const char* emulationName(Emulation emulation) {
  switch (emulation) {
    case Emulation::ascii: return "ASCII";
    case Emulation::ansi: return "ANSI";
    case Emulation::avatar: return "Avatar";
    case Emulation::rip: return "RIP";
    case Emulation::maxGraphics: return "MaxGraphics";
  }
  return "?";
}

// The path for messages: a directory stands for the DOOR32.SYS in it. The error_code overload
// keeps a failed lookup from throwing; the path is then shown as given.
std::string dropFileName(const std::filesystem::path& given) {
  std::error_code error;
  return std::filesystem::is_directory(given, error) ? (given / "DOOR32.SYS").string() : given.string();
}

// Finds word anywhere in text, whatever the case. An empty word is refused first, as std::search
// would find it in any text that is not empty.
bool mentions(std::string_view text, std::string_view word) {
  const auto sameLetter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  return !word.empty() && std::search(text.begin(), text.end(), word.begin(), word.end(), sameLetter) != text.end();
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// An option as the door's record holds it. A BBS puts the caller's details
// on the command line as the caller gave them, so they are cleaned as the
// drop file's fields are; and as this system's text they are UTF-8, while
// the record is code page 437 (? for what it has no glyph for). Bytes that
// are not UTF-8 are taken for code page 437 already, as a drop file's are.
std::string recordText(const std::string& option) {
  const std::string clean = withoutControls(option);
  return ansi::isUtf8(clean) ? ansi::utf8ToCp437(clean, '?') : clean;
}

// The drop file's value where it gives one, the option's otherwise.
std::string either(const std::string& fromDropFile, const std::string& option) {
  return fromDropFile.empty() ? recordText(option) : fromDropFile;
}

}  // namespace

bool isDoor(CallerRoute route) { return route == CallerRoute::socket || route == CallerRoute::stdio; }

std::optional<DoorPlan> planDoor(const HostOptions& options, std::string& error) {
  DoorPlan plan;
  // Without a drop file --local wins over --stdio. With one, this route is replaced below or no
  // plan is returned.
  plan.route = options.local ? CallerRoute::none : options.stdio ? CallerRoute::stdio : CallerRoute::listener;
  if (!options.dropFile) return plan;
  plan.dropFile = loadDropFile(*options.dropFile, error);
  if (!plan.dropFile) return std::nullopt;
  // --stdio wins even over a drop file that names a socket, so the handle is then neither checked
  // nor used.
  if (options.stdio || !usesInheritedSocket(*plan.dropFile)) {
    plan.route = CallerRoute::stdio;
    return plan;
  }
  // The handle is only a number read from a file: it must prove to be a connected socket here
  // before the plan offers it to a caller that will own the descriptor.
  if (!isConnectedSocket(plan.dropFile->handle)) {
    error = dropFileName(*options.dropFile) + ": the caller's socket (comm type 2, handle " +
            std::to_string(plan.dropFile->handle) +
            ") is not a connected socket of this process. If the BBS runs the door with the caller on standard "
            "input and output, add --stdio.";
    return std::nullopt;
  }
  plan.route = CallerRoute::socket;
  plan.socket = plan.dropFile->handle;
  plan.protocol = socketProtocol(options, *plan.dropFile);
  return plan;
}

// Eliza's macros type the city, state, country and phones; a DOOR.SYS
// "Calling from" of "City, State" gives the first two.
LorvexUserRecord callerRecord(const HostOptions& options, const std::optional<DropFile>& dropFile) {
  LorvexUserRecord user{};
  // With a drop file, name, alias and level come from it alone, even when empty; city, state and
  // phones fall back to the options field by field.
  setUserField(user.Name, sizeof user.Name, dropFile ? dropFile->callerRealName : recordText(options.userName));
  setUserField(user.Alias, sizeof user.Alias, dropFile ? dropFile->callerAlias : recordText(options.userAlias));
  user.SecurityLevel = dropFile ? dropFile->securityLevel : static_cast<std::uint16_t>(options.userLevel);
  const std::string location = dropFile ? dropFile->callerLocation : std::string();
  // The first comma splits: "Austin, TX" gives "Austin" and "TX", and "A, B, C" gives "A" and "B,
  // C". With no comma the whole text is the city and the state is left to the options.
  const auto comma = location.find(',');
  const std::string city = trimmed(std::string_view(location).substr(0, comma));
  const std::string state = comma == std::string::npos ? "" : trimmed(std::string_view(location).substr(comma + 1));
  setUserField(user.City, sizeof user.City, either(city, options.userCity));
  setUserField(user.State, sizeof user.State, either(state, options.userState));
  setUserField(user.Country, sizeof user.Country, recordText(options.userCountry));
  setUserField(user.Phone, sizeof user.Phone, either(dropFile ? dropFile->callerPhone : "", options.userPhone));
  setUserField(user.DataPhone, sizeof user.DataPhone,
               either(dropFile ? dropFile->callerDataPhone : "", options.userDataPhone));
  return user;
}

ansi::Charset doorCharset(const HostOptions& options) {
  // Only the exact text "utf8" chooses UTF-8; any other value means code page 437.
  return options.callerCharset == "utf8" ? ansi::Charset::utf8 : ansi::Charset::cp437;
}

std::string doorCharsetLine(const HostOptions& options) {
  if (doorCharset(options) == ansi::Charset::utf8) return "sending the caller UTF-8: as --caller-charset says";
  return "sending the caller code page 437: a door's own set, which the BBS passes on or translates "
         "(--caller-charset utf8 to change)";
}

SocketProtocol socketProtocol(const HostOptions& options, const DropFile& dropFile) {
  if (options.socketProtocol == "raw") return SocketProtocol::raw;
  if (options.socketProtocol == "telnet") return SocketProtocol::telnet;
  // Reached when the option names neither protocol. A drop file with no BBS software mentions
  // nothing, so it gets telnet.
  return mentions(dropFile.bbsSoftware, "Synchronet") ? SocketProtocol::raw : SocketProtocol::telnet;
}

std::vector<std::string> dropFileLines(const DropFile& dropFile) {
  using ansi::cp437ToUtf8;
  std::vector<std::string> lines;
  const std::string software = dropFile.bbsSoftware.empty() ? "" : ", BBS software " + cp437ToUtf8(dropFile.bbsSoftware);
  lines.push_back("drop file: caller " + cp437ToUtf8(dropFile.callerRealName) + " (alias " +
                  cp437ToUtf8(dropFile.callerAlias) + "), level " + std::to_string(dropFile.securityLevel) + ", " +
                  std::to_string(dropFile.minutesLeft) + " minutes left, node " + std::to_string(dropFile.node) +
                  ", " + emulationName(dropFile.emulation) + software);
  if (dropFile.emulation == Emulation::ascii) lines.emplace_back("drop file: an ASCII caller; the door draws ANSI all the same");
  for (const std::string& note : dropFile.notes) lines.push_back("drop file: " + note);
  return lines;
}

}  // namespace lorvex::bbshost
