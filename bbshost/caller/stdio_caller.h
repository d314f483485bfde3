// The caller on the host's standard input and output: the pseudo-terminal a
// BBS runs a stdio door on.
#pragma once

#include <optional>
#include <string_view>

#include "ansi/charset.h"
#include "bbshost/terminal/endpoint.h"
#include "bbshost/local/local_terminal.h"
#include "bbshost/terminal/output_queue.h"
#include "bbshost/transfer/caller_link.h"
#include "bbshost/transfer/descriptor_modes.h"

namespace lorvex::bbshost {

// Raw mode as for the sysop's terminal (put back on every way out); the end
// of input, or the terminal gone, is the hang-up. Output is written without
// blocking, and what the BBS does not take at once is held as for a telnet
// caller.
class StdioCaller final : public Endpoint {
 public:
  StdioCaller(int input, int output);
  StdioCaller(const StdioCaller&) = delete;
  StdioCaller& operator=(const StdioCaller&) = delete;

  void enterRawMode() { terminal_.enterRawMode(); }
  // The mode the terminal had when the host started.
  void restore() { terminal_.restore(); }
  std::optional<TerminalSize> size() const { return terminal_.size(); }
  // The connection as a file transfer uses it: the bytes as they are.
  transfer::CallerLink& transferLink() { return link_; }

  int inputDescriptor() const override { return terminal_.inputDescriptor(); }
  EndpointInput read() override;
  bool send(std::string_view bytes) override;
  int heldOutputDescriptor() const override { return !closed_ && queue_.holding() ? output_ : -1; }
  bool sendHeld() override;
  std::optional<int> terminalColumns() const override { return terminal_.terminalColumns(); }

 private:
  int output_;
  LocalTerminal terminal_;
  transfer::NonBlockingScope nonBlocking_;
  OutputQueue queue_{WriteKind::file};
  transfer::RawCallerLink link_;
  bool closed_ = false;
};

}  // namespace lorvex::bbshost
