/*
 * Describes the command line to CLI11, which writes each value straight into the HostOptions field
 * bound to it. Fields keep their initial values when an option is absent, and those values are the
 * defaults that the help shows. Values given are checked during parsing, so a bad one ends in the
 * same exception path as --help.
 */
#include "bbshost/host_options.h"

#include <CLI/CLI.hpp>

namespace lorvex::bbshost {
namespace {

constexpr int kUsageError = 2;

}  // namespace

std::optional<HostOptions> parseHostOptions(int argc, char** argv, int& exitCode) {
  HostOptions options;
  CLI::App app{"bbshost: a BBS host for PEX plug-ins. The sysop is this terminal; one caller joins over telnet.",
               "bbshost"};
  app.add_option("--home", options.home, "Home directory: LORVEX.INI and the door's files")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  // Not checked for existence, unlike the other two directories, because runHost creates it.
  app.add_option("--logs", options.logs, "Log directory (LORVEX.LOG, BBSHOST.LOG); default: the home directory");
  app.add_option("--pex-dir", options.pexDir, "Directory of the PEX plug-ins; default: ../pex beside bbshost")
      ->check(CLI::ExistingDirectory);
  app.add_option("--sysop", options.sysop, "The sysop's name")->capture_default_str();
  app.add_option("--user-name", options.userName, "The caller's name")->capture_default_str();
  app.add_option("--user-alias", options.userAlias, "The caller's alias (default: none)");
  app.add_option("--user-level", options.userLevel, "The caller's security level")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  auto* listen = app.add_option("--listen", options.listen, "Where to wait for the telnet caller (ADDR:PORT)")
                     ->capture_default_str();
  // Giving both options is a usage error; the default listen address does not count as given.
  app.add_flag("--local", options.local, "No caller: the sysop chats alone")->excludes(listen);
  app.add_option("--caller-charset", options.callerCharset, "The caller's character set; auto: by terminal type")
      ->check(CLI::IsMember({"auto", "cp437", "utf8"}))
      ->capture_default_str();
  app.add_option("--local-charset", options.localCharset, "This terminal's character set; auto: by the locale")
      ->check(CLI::IsMember({"auto", "cp437", "utf8"}))
      ->capture_default_str();
  app.add_option("--bbs-name", options.bbsName, "The BBS name the door may show")->capture_default_str();
  app.add_option("--version-text", options.versionText, "The host version text the door may show");
  app.add_option("pex", options.pex, "The PEX to run, a bare name from the PEX directory (e.g. lorvex)")->required();
  // The first bare word goes to pex and the rest come here: "lorvex ELIZA 1" gives the arguments
  // ELIZA and 1.
  app.add_option("args", options.arguments, "The PEX's own arguments (after --, when they start with -)");
  app.footer("Example: bbshost --local lorvex ELIZA 1");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    // CLI11 throws for --help too, with code 0; its various error codes all become 2.
    exitCode = code == 0 ? 0 : kUsageError;
    return std::nullopt;
  }
  return options;
}

}  // namespace lorvex::bbshost
