// A telnet caller written for the tests: it answers the host's options by
// hand, so the negotiation is checked by code that is not the host's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tests/bbshost/host_process.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost::testing {

class TelnetTestClient {
 public:
  // Connects to 127.0.0.1:port; the terminal type is sent when asked.
  TelnetTestClient(int port, std::string terminalType, ansi::Charset charset);
  ~TelnetTestClient();
  TelnetTestClient(const TelnetTestClient&) = delete;
  TelnetTestClient& operator=(const TelnetTestClient&) = delete;

  bool connected() const { return socket_ >= 0; }
  int socket() const { return socket_; }
  // Reads until done holds; false when it never did.
  bool waitFor(const std::function<bool(const VtermScreen&)>& done);
  bool shows(std::string_view text);
  // Bytes as they go on the wire: an IAC in them is the test's to double.
  void type(std::string_view bytes) const;
  void hangUp();
  // From now on BINARY is refused both ways, as by a telnet that keeps to
  // the NVT.
  void refuseBinary() { refusesBinary_ = true; }
  // The caller's telnet goes to line mode, as inetutils telnet's "mode line"
  // does: it refuses the host's echo (and SGA) and from then on echoes what
  // is typed itself, where its cursor stands, sending a line at a time.
  void goLineMode() const;
  // A line typed in line mode: echoed on the caller's own screen, Enter
  // taking its cursor to the next line, and sent whole.
  void typeLine(std::string_view line);
  // The terminal loses its screen (line noise, a local clear): the host does
  // not know, and only a repaint it sends in full can put it right.
  void loseScreen(std::string_view noise = kLineNoise) { screen_.feed(noise); }
  static constexpr std::string_view kLineNoise = "\x1b[0m\x1b[2J\x1b[5;5Hline noise \x1b[41m###";

  const VtermScreen& screen() const { return screen_; }
  // Every option command the host sent (IAC WILL ECHO, ...), in order.
  const std::string& commands() const { return commands_; }
  // What came as data, on the wire: IACs still doubled.
  const std::string& wire() const { return wire_; }

 private:
  void readAvailable(int timeoutMs);
  void receive(unsigned char byte);
  void answer(unsigned char command, unsigned char option);
  void answerSubnegotiation();

  enum class State { data, iac, option, subnegotiation, subnegotiationIac };
  int socket_ = -1;
  std::string terminalType_;
  VtermScreen screen_;
  State state_ = State::data;
  unsigned char command_ = 0;
  std::string subnegotiation_;
  std::string commands_;
  std::string wire_;
  bool refusesBinary_ = false;
};

}  // namespace lorvex::bbshost::testing
