// bbshost/local/: this machine's ends: the sysop's terminal, signals, the
// shell, owned descriptors. Uses bbshost/terminal/.
//
// The sysop's terminal: the host's standard input and output.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "ansi/charset.h"
#include "bbshost/terminal/endpoint.h"

namespace lorvex::bbshost {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// While in raw mode every key reaches the host as it is typed (Ctrl-C and
// Ctrl-Z too) and output goes out untranslated. The mode the terminal had is
// put back by restore(), by the destructor, at exit(), and by a handler for
// fatal signals before the process dies; the signals that end the host
// normally are watched elsewhere and end it through the destructor.
class LocalTerminal : public Endpoint {
 public:
  LocalTerminal(int input, int output);
  ~LocalTerminal() override;
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  bool isTerminal() const { return isTerminal_; }
  std::optional<TerminalSize> size() const;
  void enterRawMode();
  // The mode the terminal had when the host started.
  void restore();

  int inputDescriptor() const override { return input_; }
  EndpointInput read() override;
  bool send(std::string_view bytes) override;
  std::optional<int> terminalColumns() const override;

 private:
  int input_;
  int output_;
  bool isTerminal_;
  bool raw_ = false;
  termios original_{};
};

}  // namespace lorvex::bbshost
