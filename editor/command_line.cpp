/*
 * Turns the program's arguments into a CommandLine and holds the help text. A first pass looks for
 * help and version requests over the whole line, and if it finds one nothing else is checked.
 * Otherwise a second pass goes from left to right, taking options and at most one folder, and the
 * first mistake ends it with a usage error.
 */
#include "editor/command_line.h"

#include <algorithm>
#include <utility>

namespace lorvex::editor {
namespace {

constexpr std::string_view kCharsetOption = "--charset";

bool asks(std::span<const std::string_view> arguments, std::string_view option) {
  // The search stops at "--", so in "-- --help" the second word is left to be a folder name.
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  return std::find(arguments.begin(), end, option) != end;
}

CommandLine usageError(std::string error) {
  // Starts from a fresh CommandLine, so a folder or character set read before the mistake is not
  // passed on.
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(error);
  return line;
}

// Takes the value of --charset, given as "--charset NAME" or "--charset=NAME".
bool takeCharset(std::span<const std::string_view> arguments, std::size_t& i, CommandLine& line) {
  std::string_view value;
  if (arguments[i] == kCharsetOption) {
    // The value is the next argument, and stepping i past it keeps the caller's loop from reading
    // it as a folder. With nothing after the option there is no value to take.
    if (i + 1 == arguments.size()) return false;
    value = arguments[++i];
  } else {
    // Skips the nine characters of the option and the "=": "--charset=utf8" leaves "utf8".
    value = arguments[i].substr(kCharsetOption.size() + 1);
  }
  if (value == "auto") {
    // The last --charset wins, so auto has to undo an earlier choice.
    line.charset.reset();
  } else if (value == "cp437") {
    line.charset = ansi::Charset::cp437;
  } else if (value == "utf8") {
    line.charset = ansi::Charset::utf8;
  } else {
    return false;
  }
  return true;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  if (asks(arguments, "--help") || asks(arguments, "-h")) line.action = CommandLine::Action::kHelp;
  else if (asks(arguments, "--version")) line.action = CommandLine::Action::kVersion;
  // Returns before any checking, so "--bogus --help" still gives the help.
  if (line.action != CommandLine::Action::kRun) return line;
  bool optionsEnded = false;
  bool folderGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == kCharsetOption || argument.starts_with("--charset="))) {
      if (!takeCharset(arguments, i, line)) return usageError("--charset takes auto, cp437 or utf8");
    } else if (!optionsEnded && argument.starts_with("-")) {
      // A lone "-" ends up here too; after "--" it would be a folder.
      return usageError("unknown option " + std::string(argument));
    } else if (folderGiven) {
      return usageError("one folder only, not also " + std::string(argument));
    } else {
      line.folder = std::string(argument);
      // A flag of its own is needed because line.folder already holds the default ".".
      folderGiven = true;
    }
  }
  return line;
}

std::string usageText() {
  return "Usage: lorvexcfg [--charset auto|cp437|utf8] [FOLDER]\n"
         "\n"
         "Edits the chatters of the Lorvex chat door over their screen pictures: the two\n"
         "chat windows, colours, clock, names and description of LORVEX<n>.CFG, drawn on\n"
         "LORVEX<n>.ANS. Runs in a terminal of at least 80 columns and 25 rows.\n"
         "\n"
         "  FOLDER             the folder of the chatter files (default: the current one)\n"
         "  --charset CHARSET  the terminal's character set: auto (by the locale, the\n"
         "                     default), cp437 or utf8\n"
         "  --help             show this help\n"
         "  --version          show the version\n"
         "\n"
         "Moving to another chatter saves the one you leave, and ESC saves and quits;\n"
         "there is no undo. A hang-up saves too.\n"
         "\n"
         "Exit codes: 0 saved after ESC, 1 LORVEX1.ANS missing, 2 bad terminal or\n"
         "usage, 3 a chatter file could not be read or written, 4 input ended (saved).\n";
}

}  // namespace lorvex::editor
