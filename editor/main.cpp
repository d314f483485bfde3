// lorvexcfg: the chatter editor, run by the sysop in the folder of the chatter files.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/locale_charset.h"
#include "editor/chatter_editor.h"
#include "editor/command_line.h"
#include "editor/console/console.h"
#include "editor/console/hangup_watch.h"
#include "editor/console/raw_terminal.h"
#include "editor/console/resize_watch.h"
#include "editor/console/terminal_keys.h"
#include "editor/console/terminal_view.h"

#ifndef LORVEX_VERSION
#define LORVEX_VERSION "0"
#endif

namespace {

using namespace lorvex::editor;

// One line on standard error, after the terminal is itself again.
void report(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "lorvexcfg: %s\n", problem.c_str());
}

// Empty when the terminal can show the editor; otherwise why not.
std::string terminalProblem() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return "needs a terminal on its standard input and output";
  }
  const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO);
  if (!size) return "cannot tell the size of the terminal";
  if (size->columns < lorvex::ansi::kColumns || size->rows < lorvex::ansi::kRows) {
    return "the terminal is " + std::to_string(size->columns) + "x" + std::to_string(size->rows) +
           "; lorvexcfg needs at least 80 columns and 25 rows";
  }
  return "";
}

// The last screen stays, as a DOS program leaves it, after ESC and after the
// message about LORVEX1.ANS; after a problem the terminal is cleared for it.
bool keepsTheScreen(const EditorOutcome& outcome) {
  return outcome.problem.empty() || outcome.exitCode == kExitNoScreenFile;
}

// The hang-up watch outlives the raw mode, so a hang-up while the terminal is
// given back still counts as the end of input.
EditorOutcome runInTerminal(const CommandLine& line, int& endingSignal) {
  const lorvex::ansi::Charset charset = line.charset.value_or(lorvex::ansi::localeCharset());
  HangupWatch hangup;
  const ResizeWatch resize;
  std::string problem;
  std::optional<RawTerminal> raw = RawTerminal::enter(STDIN_FILENO, STDOUT_FILENO, problem);
  if (!raw) return {kExitBadTerminal, problem};
  TerminalKeys keys(STDIN_FILENO, charset, hangup.descriptor());
  TerminalView view(STDOUT_FILENO, charset);
  Console console(keys, view);
  keys.watchResizes(resize, [&console] { console.show(); });
  ChatterEditor editor(console, line.folder);
  const EditorOutcome outcome = editor.run();
  endingSignal = hangup.endingSignal();
  if (keepsTheScreen(outcome)) {
    console.show();
  } else {
    writeAll(STDOUT_FILENO, "\x1b[0m\x1b[2J\x1b[H");
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parseCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::kHelp: std::fputs(usageText().c_str(), stdout); return EXIT_SUCCESS;
    case CommandLine::Action::kVersion: std::puts("lorvexcfg " LORVEX_VERSION); return EXIT_SUCCESS;
    case CommandLine::Action::kUsageError: report(line.error + " (see lorvexcfg --help)"); return kExitUsage;
    case CommandLine::Action::kRun: break;
  }
  if (const std::string problem = terminalProblem(); !problem.empty()) {
    report(problem);
    return kExitBadTerminal;
  }
  int endingSignal = 0;
  const EditorOutcome outcome = runInTerminal(line, endingSignal);
  report(outcome.problem);
  // Saved, the editor ends as the request to end would have ended it.
  if (endingSignal == SIGTERM || endingSignal == SIGINT) {
    std::signal(endingSignal, SIG_DFL);
    std::raise(endingSignal);
  }
  return outcome.exitCode;
}
