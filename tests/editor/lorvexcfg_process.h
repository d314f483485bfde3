// lorvexcfg as a separate process, on a pseudo-terminal that the test reads
// through libvterm like the sysop's eyes, and types into like the sysop's hands.
#pragma once

#include <string>
#include <vector>

#include "ansi/charset.h"
#include "tests/bbshost/pty_process.h"

namespace lorvex::editor::testing {

using bbshost::testing::VtermScreen;

struct ProcessStart {
  std::vector<std::string> arguments;
  // LC_ALL of the process, and LOCPATH when not empty (a locale made for the test).
  std::string locale = "C.UTF-8";
  std::string localePath = "";
  // How the test's terminal takes the bytes it is sent.
  ansi::Charset terminal = ansi::Charset::utf8;
};

// The lorvexcfg binary on an 80x25 pseudo-terminal.
class LorvexcfgProcess : public bbshost::testing::PtyProcess {
 public:
  explicit LorvexcfgProcess(const ProcessStart& start);
};

}  // namespace lorvex::editor::testing
