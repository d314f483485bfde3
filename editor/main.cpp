// lorvexcfg: the chatter editor, run by the sysop in the directory of the chatter files.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "editor/chatter_editor.h"
#include "editor/console/console.h"
#include "editor/console/raw_terminal.h"
#include "editor/console/terminal_keys.h"
#include "editor/console/terminal_view.h"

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

EditorOutcome runInTerminal() {
  std::string problem;
  std::optional<RawTerminal> raw = RawTerminal::enter(STDIN_FILENO, STDOUT_FILENO, problem);
  if (!raw) return {kExitBadTerminal, problem};
  TerminalKeys keys(STDIN_FILENO);
  TerminalView view(STDOUT_FILENO);
  Console console(keys, view);
  ChatterEditor editor(console, ".");
  const EditorOutcome outcome = editor.run();
  if (outcome.problem.empty()) {
    console.show();  // the last screen stays, as a DOS program leaves it
  } else {
    writeAll(STDOUT_FILENO, "\x1b[0m\x1b[2J\x1b[H");
  }
  return outcome;
}

}  // namespace

int main() {
  if (const std::string problem = terminalProblem(); !problem.empty()) {
    report(problem);
    return kExitBadTerminal;
  }
  const EditorOutcome outcome = runInTerminal();
  report(outcome.problem);
  return outcome.exitCode;
}
