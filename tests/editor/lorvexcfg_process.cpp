/*
 * Starts the lorvexcfg binary through the shared pseudo-terminal class, turning a test's
 * arguments, locale and terminal character set into the command and environment of the new
 * process.
 */
#include "tests/editor/lorvexcfg_process.h"

namespace lorvex::editor::testing {
namespace {

bbshost::testing::PtyStart lorvexcfgStart(const ProcessStart& start) {
  bbshost::testing::PtyStart pty{LORVEXCFG_BINARY, start.arguments, {{"LC_ALL", start.locale}}, {}, start.terminal};
  if (!start.localePath.empty()) pty.environment.emplace_back("LOCPATH", start.localePath);
  return pty;
}

}  // namespace

LorvexcfgProcess::LorvexcfgProcess(const ProcessStart& start) : PtyProcess(lorvexcfgStart(start)) {}

}  // namespace lorvex::editor::testing
