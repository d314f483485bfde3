// The bbshost command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lorvex::bbshost {

struct HostOptions {
  std::filesystem::path home = ".";
  std::optional<std::filesystem::path> logs;    // the home directory when not given
  std::optional<std::filesystem::path> pexDir;  // defaultPexDir() when not given
  std::optional<std::filesystem::path> files;   // the home directory when not given
  std::string sysop = "Sysop";
  std::string userName = "Guest Caller";
  std::string userAlias;
  int userLevel = 10;
  // What Eliza's macros may name; DOOR.SYS gives the city, state and phones.
  std::string userCity;
  std::string userState;
  std::string userCountry;
  std::string userPhone;
  std::string userDataPhone;
  std::string listen = "127.0.0.1:2323";
  bool local = false;
  // A door: the BBS's drop file, and the caller on standard input and output.
  std::optional<std::filesystem::path> dropFile;
  bool stdio = false;
  int idleMinutes = 10;
  int transferTimeout = 30;  // seconds
  int uploadLimitMb = 100;   // the most one upload may write, in MB of 1,048,576 bytes
  std::string callerCharset = "auto";
  std::string callerKeys = "auto";      // auto: a CP437 caller's UTF-8 is read too; cp437: one byte a key
  std::string socketProtocol = "auto";  // what the BBS's socket speaks: auto, telnet or raw
  std::string localCharset = "auto";
  // A door with nobody on its console pages the sysop: this program with
  // these arguments, run once (no shell); and ends after this many minutes
  // (fractions allowed) when nobody attached. Neither given: no page.
  std::string pageCommand;
  std::vector<std::string> pageArguments;
  double pageMinutes = 0;
  std::string bbsName = "Lorvex Demo BBS";
  std::string versionText;  // the host's version text when empty
  std::string pex;
  std::vector<std::string> arguments;
};

// `bbshost attach [--watch] [--logs DIR] [SOCKET|DIR]`.
struct AttachOptions {
  std::filesystem::path logs = ".";
  std::optional<std::filesystem::path> socket;  // a socket, or a directory to look in
  bool watch = false;                           // the screen alone, without the keyboard
};

// `bbshost list [DIR]`.
struct ListOptions {
  std::filesystem::path directory = ".";
};

struct Command {
  std::optional<HostOptions> host;
  std::optional<AttachOptions> attach;
  std::optional<ListOptions> list;
};

// Parses argv: `bbshost [options] PEX [ARGS...]`, `bbshost attach ...` or `bbshost list ...`.
// `--config FILE` reads settings from an INI file first, each long option a
// key (`listen = 127.0.0.1:2323`, `pex = lorvex`); the command line wins over
// it. Returns nothing when the program is to end at once with exitCode
// (after --help, or a usage error, which is printed).
std::optional<Command> parseCommand(int argc, char** argv, int& exitCode);

}  // namespace lorvex::bbshost
