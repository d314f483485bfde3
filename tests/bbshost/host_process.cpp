/*
 * Runs the bbshost binary on a pseudo-terminal with a fixed small environment, and reads its state
 * back from its output and terminal mode.
 */
#include "tests/bbshost/host_process.h"

#include <regex>

namespace lorvex::bbshost::testing {

HostProcess::HostProcess(const std::vector<std::string>& arguments, const Inherited& inherited,
                         SysopTerminal terminal)
    : PtyProcess(PtyStart{BBSHOST_BINARY,
                          arguments,
                          {{"LANG", "C.UTF-8"}, {"SHELL", "/bin/sh"}},
                          inherited,
                          terminal.charset,
                          terminal.c1,
                          {},
                          terminal.columns,
                          terminal.rows}) {}

int HostProcess::port() {
  const std::regex waiting("waiting for a caller on 127\\.0\\.0\\.1:([0-9]+)");
  std::smatch match;
  // match refers into the output it searched, so the digits are taken out before more is read.
  const bool found = waitForLocal(
      [&](const VtermScreen&, const std::string& output) { return std::regex_search(output, match, waiting); });
  return found ? std::stoi(match[1].str()) : 0;
}

// One of these flags still set is enough to make it false.
bool isRaw(const termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (mode.c_oflag & OPOST) == 0;
}

}  // namespace lorvex::bbshost::testing
