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
  std::optional<std::filesystem::path> pexDir;  // ../pex beside the bbshost binary when not given
  std::string sysop = "Sysop";
  std::string userName = "Guest Caller";
  std::string userAlias;
  int userLevel = 10;
  std::string listen = "127.0.0.1:2323";
  bool local = false;
  std::string callerCharset = "auto";
  std::string localCharset = "auto";
  std::string bbsName = "Lorvex Demo BBS";
  std::string versionText;  // the host's version text when empty
  std::string pex;
  std::vector<std::string> arguments;
};

// Parses argv: `bbshost [options] PEX [ARGS...]`. Returns nothing when the
// program is to end at once with exitCode (after --help, or a usage error,
// which is printed).
std::optional<HostOptions> parseHostOptions(int argc, char** argv, int& exitCode);

}  // namespace lorvex::bbshost
