// Raw mode for the terminal, given back on every way out.
#pragma once

#include <optional>
#include <string>

namespace lorvex::editor {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const TerminalSize&) const = default;
};

// The size of the terminal on fd; empty when fd is no terminal.
std::optional<TerminalSize> terminalSize(int fd);

// While alive, the terminal on inputFd is in raw mode (no echo, no line
// editing, no signals from keys, bytes as they come). The old mode, default
// colours and a visible cursor come back when it is destroyed, and also when
// the process is killed by SIGINT, SIGTERM, SIGQUIT, a fatal signal, or a
// SIGHUP that no HangupWatch holds back: the handler restores the terminal
// and then lets the signal take its course.
class RawTerminal {
 public:
  // Fails (empty, with the reason) when inputFd is no terminal.
  static std::optional<RawTerminal> enter(int inputFd, int outputFd, std::string& problem);

  RawTerminal(RawTerminal&& other) noexcept;
  RawTerminal& operator=(RawTerminal&&) = delete;
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  ~RawTerminal();

 private:
  RawTerminal() = default;
  bool active_ = false;
};

}  // namespace lorvex::editor
