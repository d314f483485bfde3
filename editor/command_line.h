// The lorvexcfg command line: `lorvexcfg [--charset auto|cp437|utf8] [FOLDER]`.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ansi/charset.h"

namespace lorvex::editor {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // The folder of the chatter files.
  std::filesystem::path folder = ".";
  // The terminal's character set; empty: by the locale.
  std::optional<ansi::Charset> charset;
  // For kUsageError: what was wrong, one line.
  std::string error;
};

// Reads the arguments after the program name. --help and --version win over
// everything else; "--" ends the options, so a folder may start with "-".
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The text of --help, ending in a line end.
std::string usageText();

}  // namespace lorvex::editor
