/*
 * Binds the fields of three option structs to a CLI11 parser, runs it over argv and an optional
 * settings file, and hands back a Command with one of its three parts filled. CLI11 keeps
 * references to those structs, so they must outlive the parse; the chosen one is copied out
 * afterwards. Faults arrive as exceptions and meet in one catch block, which decides whether the
 * settings file or the command line is to blame. File faults are printed with file name and line,
 * the rest by CLI11 through namedFailure.
 */
#include "bbshost/app/host_options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "bbshost/app/exit_status.h"
#include "bbshost/app/settings_file.h"

namespace lorvex::bbshost {
namespace {

// CLI11 says "INI was not able to parse KEY" for a key no option has.
constexpr std::string_view kUnknownKey = "INI was not able to parse ";
constexpr std::string_view kProgramPrefix = "bbshost: ";

// A wrong command line is said as every other fault is, after the program's
// name: a BBS gathers what its doors write to standard error in one log.
std::string namedFailure(const CLI::App* app, const CLI::Error& error) {
  // A message that already begins with the prefix, as the one parseCommand throws for a missing
  // PEX does, is passed on as it is, so the name is not printed twice.
  const std::string text = CLI::FailureMessage::simple(app, error);
  return text.starts_with(kProgramPrefix) ? text : std::string(kProgramPrefix) + text;
}

// A settings file: INI, each long option a key without its dashes, flags as
// `stdio = true`. A value is the rest of its line, blanks and all (a BBS
// name has them); a list is in brackets (`args = [ELIZA 1]`). A key no
// option has is an error, not a silent no-op.
std::shared_ptr<SettingsFileFormat> addSettingsFile(CLI::App& app) {
  app.set_config("--config", "",
                 "Read settings from this INI file first: each long option a key without its dashes "
                 "(listen = 127.0.0.1:2323, stdio = true, pex = lorvex, args = [ELIZA 1]); the command line wins "
                 "over it");
  // These two keys are the options bound to vectors. The format object is returned as well as
  // installed, because parseCommand asks the same object for line numbers after the parse.
  auto format = std::make_shared<SettingsFileFormat>(std::set<std::string>{"args", "page-arg"});
  app.config_formatter(format);
  // The ConfigError this setting raises carries the text that settingsFileFault recognises by
  // kUnknownKey; with extras allowed that branch would not be reached.
  app.allow_config_extras(CLI::config_extras_mode::error);
  return format;
}

// Matches a whole word or the form with an equals sign: for key "page-arg", both --page-arg and
// --page-arg=-u count, but --page-args does not.
bool givenOnCommandLine(const std::string& key, int argc, char** argv) {
  const std::string option = "--" + key;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == option || argument.starts_with(option + "=")) return true;
  }
  return false;
}

// The line of the settings file an option's error comes from: CLI11 names
// the option ("--idle-minutes: Value abc not in range"), and one that the
// command line did not give got its value from the file.
int lineOfFault(const std::string& what, const SettingsFileFormat& format, int argc, char** argv) {
  for (auto dashes = what.find("--"); dashes != std::string::npos; dashes = what.find("--", dashes + 2)) {
    // The name ends at a colon, blank or comma, or with the text. In "--idle-minutes: Value abc"
    // dashes is 0 and end is 14, so 12 characters from position 2 give "idle-minutes".
    const auto end = what.find_first_of(": ,", dashes);
    const std::string key = what.substr(dashes + 2, end == std::string::npos ? std::string::npos : end - dashes - 2);
    const int line = format.lineOf(key);
    if (line > 0 && !givenOnCommandLine(key, argc, argv)) return line;
  }
  // 0 means no line can be blamed; both users of the result test for a line above 0.
  return 0;
}

// A fault of the settings file, said with the file's name and the line.
int settingsFileFault(const CLI::ParseError& error, const std::string& file, const SettingsFileFormat& format,
                      int line) {
  std::string what = error.what();
  // CLI11's own wording is replaced for a file that cannot be opened and for an unknown key; other
  // faults keep it.
  if (dynamic_cast<const CLI::FileError*>(&error) != nullptr) {
    what = "no such settings file, or it cannot be read";
  } else if (what.starts_with(kUnknownKey)) {
    // CLI11 writes this key without dashes, so lineOfFault could not find it and the line is
    // looked up again here.
    const std::string key = what.substr(kUnknownKey.size());
    line = format.lineOf(key);
    what = "\"" + key + "\" is not a setting bbshost knows (see bbshost --help)";
  }
  const std::string where = line > 0 ? "line " + std::to_string(line) + ": " : "";
  std::cerr << "bbshost: " << file << ": " << where << what << "\n";
  // The status is returned, not acted on, so that parseCommand can pass it to main through
  // exitCode.
  return kExitUsage;
}

// CLI11's exclusions look at whether an option was given, by hand or in the settings file, not at
// its value. The built-in defaults of --listen and --user-name therefore clash with nothing, but a
// listen line in the file does clash with --local on the command line.
void addCallerOptions(CLI::App& app, HostOptions& options) {
  auto* dropFile = app.add_option("--dropfile", options.dropFile,
                                  "Run as a BBS door: the DOOR32.SYS or DOOR.SYS the BBS wrote, or its directory. "
                                  "The caller's details come from it, and the caller is on the socket it names "
                                  "or on standard input and output");
  auto* stdio = app.add_flag("--stdio", options.stdio,
                             "Run as a BBS door with the caller on standard input and output (wins over the drop "
                             "file's socket)");
  auto* userName = app.add_option("--user-name", options.userName, "The caller's name")->capture_default_str();
  auto* userAlias = app.add_option("--user-alias", options.userAlias, "The caller's alias (default: none)");
  auto* userLevel = app.add_option("--user-level", options.userLevel, "The caller's security level")
                        ->check(CLI::Range(0, 65535))
                        ->capture_default_str();
  // The drop file supplies these three, so giving both is an error. The city, state and phone
  // options stay allowed because they fill what DOOR.SYS leaves out.
  for (auto* option : {userName, userAlias, userLevel}) option->excludes(dropFile);
  app.add_option("--user-city", options.userCity, "The caller's city where DOOR.SYS gives none (default: none)");
  app.add_option("--user-state", options.userState, "The caller's state where DOOR.SYS gives none (default: none)");
  app.add_option("--user-country", options.userCountry, "The caller's country (default: none)");
  app.add_option("--user-phone", options.userPhone, "The caller's phone where DOOR.SYS gives none (default: none)");
  app.add_option("--user-data-phone", options.userDataPhone,
                 "The caller's data phone where DOOR.SYS gives none (default: none)");
  auto* listen = app.add_option("--listen", options.listen, "Where to wait for the telnet caller (ADDR:PORT)")
                     ->capture_default_str();
  auto* local = app.add_flag("--local", options.local, "No caller: the sysop chats alone")->excludes(listen);
  // With the exclusion between --local and --listen, this leaves three ways to get a caller:
  // listening, none, or a door. --dropfile and --stdio may be given together.
  for (auto* door : {dropFile, stdio}) {
    door->excludes(listen);
    door->excludes(local);
  }
  app.add_option("--idle-minutes", options.idleMinutes,
                 "A caller who sends nothing this long is taken as gone, with a warning a minute before; 0: never")
      ->check(CLI::Range(0, 1440))
      ->capture_default_str();
  // The check is an exact match, so a misspelt set is a usage error here and later code meets one
  // of these three words.
  app.add_option("--caller-charset", options.callerCharset,
                 "The caller's character set; auto: by terminal type over telnet (cp437 for BBS terminals, "
                 "utf8 for the rest), cp437 in a door")
      ->check(CLI::IsMember({"auto", "cp437", "utf8"}))
      ->capture_default_str();
  app.add_option("--caller-keys", options.callerKeys,
                 "How a CP437 caller's keys are read; auto: a valid UTF-8 character counts as that character "
                 "(a BBS may pass a UTF-8 terminal's keys through), cp437: every byte is a key")
      ->check(CLI::IsMember({"auto", "cp437"}))
      ->capture_default_str();
  app.add_option("--socket-protocol", options.socketProtocol,
                 "What the socket the BBS hands over speaks: telnet, or raw bytes (the BBS does the telnet "
                 "itself); auto: raw under Synchronet (by DOOR32.SYS line 4), telnet otherwise")
      ->check(CLI::IsMember({"auto", "telnet", "raw"}))
      ->capture_default_str();
}

void addUploadLimit(CLI::App& app, HostOptions& options) {
  // The top value is 1,048,576 MB, which is 2 to the 40th bytes. From 2048 MB on, the byte count
  // no longer fits a 32-bit int, so multiply in 64 bits.
  app.add_option("--upload-limit-mb", options.uploadLimitMb,
                 "The most one upload may write, its files together (each 4 KiB at least), in MB (1,048,576 "
                 "bytes); the file that would pass it is stopped and removed")
      ->check(CLI::Range(1, 1024 * 1024))
      ->capture_default_str();
}

// The program and each argument apart, so that no shell ever reads a line
// made with the caller's name in it.
void addPageOptions(CLI::App& app, HostOptions& options) {
  app.add_option("--page-command", options.pageCommand,
                 "In a door with no sysop attached, run this program once to page the sysop (no shell; the "
                 "caller's details are in its environment: LORVEX_CALLER, LORVEX_ALIAS, LORVEX_NODE, LORVEX_BBS, "
                 "LORVEX_ATTACH)");
  // An option bound to a vector would otherwise take the words after it, the PEX name among them.
  // With one value each and TakeAll, "--page-arg a --page-arg b lorvex" gives a and b in order and
  // leaves lorvex as the PEX.
  app.add_option("--page-arg", options.pageArguments,
                 "An argument of the page command; give it once for each, in order (--page-arg=-u for one that "
                 "starts with -)")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // The bounds are doubles so that the check accepts fractions: 0.5 passes and becomes 30,000 ms
  // in limitOf. Integer bounds would refuse it.
  app.add_option("--page-minutes", options.pageMinutes,
                 "In a door, when no sysop has attached this long (fractions allowed), tell the caller the sysop "
                 "is not available and end the door; 0: wait as long as it takes")
      ->check(CLI::Range(0.0, 1440.0))
      ->capture_default_str();
}

// The order of the two positionals at the end matters: CLI11 fills them as they were added, so
// "lorvex ELIZA 1" gives pex lorvex and the arguments ELIZA and 1. Defaults shown by --help are
// read from the struct's initial values at this point, so change them there.
void addHostOptions(CLI::App& app, HostOptions& options) {
  app.add_option("--home", options.home, "Home directory: LORVEX.INI and the door's files")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  // Bound to an optional, which stays empty when not given, so the fallback can follow whatever
  // --home turns out to be. Unlike --home, the directory need not exist when the line is parsed.
  app.add_option("--logs", options.logs,
                 "Log directory (LORVEX.LOG, BBSHOST.LOG, the sysop console of a door); default: the home directory");
  app.add_option("--pex-dir", options.pexDir,
                 "Directory of the PEX plug-ins; default: the one installed with bbshost, or ../pex beside it "
                 "in the build tree")
      ->check(CLI::ExistingDirectory);
  app.add_option("--files", options.files,
                 "Where files to send to the caller are looked for, and uploads to a relative path land; "
                 "default: the home directory");
  // The range starts at 1, so 0 is refused here and does not switch the limit off as it does for
  // --idle-minutes.
  app.add_option("--transfer-timeout", options.transferTimeout, "A file transfer whose peer is silent this many "
                                                                "seconds is ended")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  addUploadLimit(app, options);
  app.add_option("--sysop", options.sysop, "The sysop's name")->capture_default_str();
  addCallerOptions(app, options);
  app.add_option("--local-charset", options.localCharset, "This terminal's character set; auto: by the locale")
      ->check(CLI::IsMember({"auto", "cp437", "utf8"}))
      ->capture_default_str();
  addPageOptions(app, options);
  app.add_option("--bbs-name", options.bbsName, "The BBS name the door may show")->capture_default_str();
  app.add_option("--version-text", options.versionText, "The host version text the door may show");
  app.add_option("pex", options.pex, "The PEX to run, a bare name from the PEX directory (e.g. lorvex)");
  app.add_option("args", options.arguments, "The PEX's own arguments (after --, when they start with -)");
}

// The subcommand's --logs is separate from the host's: given before the word attach, it sets
// HostOptions::logs, which an attach Command does not carry.
CLI::App* addAttach(CLI::App& app, AttachOptions& options) {
  CLI::App* attach = app.add_subcommand(
      "attach", "Become the sysop's screen and keyboard of a running door (Ctrl-] detaches; the door goes on)");
  attach->add_option("--logs", options.logs, "The door's log directory, looked in when no socket is named")
      ->capture_default_str();
  // Left empty when not given; main then passes the log directory in its place.
  attach->add_option("socket", options.socket,
                     "The door's console socket (bbshost-PID.sock), or a directory to look in and in the folders "
                     "in it; default: the log directory. With several doors there, asks which");
  attach->add_flag("--watch", options.watch,
                   "Watch the chat without the keyboard, beside the sysop who has it (Ctrl-] stops watching)");
  return attach;
}

CLI::App* addList(CLI::App& app, ListOptions& options) {
  CLI::App* list = app.add_subcommand(
      "list", "List the running doors: node, caller, since when, whether a sysop is attached");
  list->add_option("directory", options.directory,
                   "The log directory to look in, and in the folders in it (per-node log folders)")
      ->capture_default_str();
  return list;
}

}  // namespace

// exitCode is written only when nothing is returned; with a Command it keeps the caller's value.
std::optional<Command> parseCommand(int argc, char** argv, int& exitCode) {
  HostOptions host;
  AttachOptions attachOptions;
  ListOptions listOptions;
  CLI::App app{"bbshost: a BBS host for PEX plug-ins. The sysop is this terminal and one caller joins over telnet; "
               "or, as a BBS door, the caller comes from the BBS and the sysop attaches.",
               "bbshost"};
  app.set_version_flag("--version", "bbshost " LORVEX_VERSION);
  app.failure_message(namedFailure);
  addHostOptions(app, host);
  const std::shared_ptr<SettingsFileFormat> settings = addSettingsFile(app);
  CLI::App* attach = addAttach(app, attachOptions);
  CLI::App* list = addList(app, listOptions);
  // No subcommand means a host run; naming both attach and list is refused.
  app.require_subcommand(0, 1);
  // The layout of bbs-doors.md, so that the examples find its doors.
  app.footer(
      "Examples:\n  bbshost --local lorvex ELIZA 1\n  bbshost --dropfile /sbbs/node1 --logs /srv/lorvex/logs/node1 "
      "lorvex\n  bbshost --config /srv/lorvex/bbshost.ini --dropfile /sbbs/node1 --logs /srv/lorvex/logs/node1\n"
      "  bbshost attach /srv/lorvex/logs/node1\n  bbshost list /srv/lorvex/logs");
  try {
    app.parse(argc, argv);
    // Both subcommands return before the PEX check, since neither needs one. Marking pex as
    // required in CLI11 would make them fail without it.
    if (attach->parsed()) return Command{std::nullopt, attachOptions, std::nullopt};
    if (list->parsed()) return Command{std::nullopt, std::nullopt, listOptions};
    // A BBS that cuts a long command line cuts the door's name at its end first.
    if (host.pex.empty()) {
      // Thrown inside the try so that the catch below prints it like any other usage error. The
      // text names no option with dashes, so lineOfFault gives 0 and the settings file is not
      // blamed.
      throw CLI::RequiredError(
          "bbshost: no PEX to run: name it last on the command line (bbshost ... lorvex), or as pex = lorvex in "
          "the settings file; a BBS that keeps only part of a long line may have cut it off",
          CLI::ExitCodes::RequiredError);
    }
  } catch (const CLI::ParseError& error) {
    // These two types mean the file is missing or its contents cannot be taken. A bad value from
    // the file raises the same type as one typed by hand, so for that the line number decides.
    const bool fromFile = dynamic_cast<const CLI::FileError*>(&error) != nullptr ||
                          dynamic_cast<const CLI::ConfigError*>(&error) != nullptr;
    const int line = lineOfFault(error.what(), *settings, argc, argv);
    // The count check makes sure --config was given before its value is read as the file's name.
    if ((fromFile || line > 0) && app.get_config_ptr()->count() > 0) {
      exitCode = settingsFileFault(error, app.get_config_ptr()->as<std::string>(), *settings, line);
      return std::nullopt;
    }
    // --help and --version also end here, as exceptions with code 0, and exit prints their text.
    // CLI11's own error codes, such as 106 for a missing required option, are folded into
    // kExitUsage.
    const int code = app.exit(error);
    exitCode = code == 0 ? kExitDone : kExitUsage;
    return std::nullopt;
  }
  return Command{host, std::nullopt, std::nullopt};
}

}  // namespace lorvex::bbshost
