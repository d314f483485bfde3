// lorvexcfg as a separate process, on a pseudo-terminal that the test reads
// through libvterm like the sysop's eyes, and types into like the sysop's hands.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/charset.h"
#include "tests/bbshost/vterm_screen.h"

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

class LorvexcfgProcess {
 public:
  // Starts the lorvexcfg binary on an 80x25 pseudo-terminal.
  explicit LorvexcfgProcess(const ProcessStart& start);
  ~LorvexcfgProcess();
  LorvexcfgProcess(const LorvexcfgProcess&) = delete;
  LorvexcfgProcess& operator=(const LorvexcfgProcess&) = delete;

  // Reads the terminal until done holds; false when it never did. Nothing is
  // timed: the limit only keeps a broken run from hanging the tests.
  bool waitFor(const std::function<bool(const VtermScreen&)>& done);
  // Waits until some row shows text.
  bool shows(std::string_view text);
  const VtermScreen& screen() const { return screen_; }
  // Every byte the process wrote to its terminal.
  const std::string& output() const { return output_; }

  void types(std::string_view bytes) const;
  void signal(int number) const;
  // Closes the terminal's other end, as a dropped SSH connection does.
  void closeTerminal();
  // The exit status once the process ends (128 + the signal that ended it);
  // nothing if it did not end.
  std::optional<int> wait();

 private:
  void readAvailable(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<int> status_;
  std::string output_;
  VtermScreen screen_;
};

}  // namespace lorvex::editor::testing
