// bbshost/local/: this machine's ends: the sysop's terminal, signals, the
// shell, owned descriptors. Uses bbshost/terminal/.
//
// The sysop's terminal: the host's standard input and output.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "ansi/charset.h"
#include "bbshost/terminal/endpoint.h"
#include "bbshost/terminal/output_queue.h"

namespace lorvex::bbshost {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// Output held for a sysop's terminal that stopped reading (Scroll Lock, a
// hung window, a stalled SSH): more than a few full repaints of stale screens
// is dropped, and the terminal gets the current screen once it reads again.
inline constexpr std::size_t kLocalHeldOutputCap = 64 * 1024;

// While in raw mode every key reaches the host as it is typed (Ctrl-C and
// Ctrl-Z too) and output goes out untranslated, without blocking: what the
// terminal does not take at once is held, up to a cap, as for a caller (see
// OutputQueue), so that a sysop's terminal that stops reading never stalls
// the chat. O_NONBLOCK belongs to the open terminal, which the shell that
// started the host shares: it is set only while in raw mode. The mode and
// flags the terminal had are put back by restore(), by the destructor, at
// exit(), and by a handler for fatal signals before the process dies; the
// signals that end the host normally are watched elsewhere and end it
// through the destructor.
class LocalTerminal : public Endpoint {
 public:
  LocalTerminal(int input, int output, std::size_t heldCap = kLocalHeldOutputCap);
  ~LocalTerminal() override;
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  bool isTerminal() const { return isTerminal_; }
  std::optional<TerminalSize> size() const;
  void enterRawMode();
  // The mode the terminal had when the host started, blocking again. Held
  // output gets a short while to go out first; what is left then is
  // dropped (whoever takes the terminal back paints it afresh).
  void restore();

  int inputDescriptor() const override { return input_; }
  EndpointInput read() override;
  // Raw: written without blocking, the rest held. Otherwise (the shell's
  // notices): written whole.
  bool send(std::string_view bytes) override;
  int heldOutputDescriptor() const override { return raw_ && !closed_ && queue_.holding() ? output_ : -1; }
  bool sendHeld() override;
  std::optional<int> terminalColumns() const override;
  std::size_t heldBytes() const { return queue_.heldBytes(); }
  std::size_t droppedBytes() const { return queue_.droppedBytes(); }

 private:
  // Waits up to patience for the held output to go out; false if it did not.
  bool finishHeld(std::chrono::milliseconds patience);
  bool writeWhole(std::string_view bytes) const;

  int input_;
  int output_;
  bool isTerminal_;
  bool raw_ = false;
  bool closed_ = false;  // a write failed: the terminal is gone
  termios original_{};
  int originalFlags_ = -1;  // of the output, when the host started
  std::size_t heldCap_;
  OutputQueue queue_;
};

}  // namespace lorvex::bbshost
