// The caller's option commands, read straight off the wire.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lorvex::bbshost {

// libtelnet reports an option only when it turns on or off, not a caller's
// refusal of what the host asked for; this sees every WILL, WONT, DO and
// DONT the caller sends, also split across reads, and nothing inside a
// subnegotiation, read as libtelnet reads them: the byte after SB names the
// option whatever it is, and IAC with anything but SE or IAC inside a
// subnegotiation ends it and is a command.
//
// It also keeps from libtelnet the subnegotiations the host never asks
// for, which libtelnet acts on although no caller should send them:
// COMPRESS2 would have it inflate all the caller sends from there on, and
// an ENVIRON or NEW-ENVIRON that a command ends instead of SE throws it out
// of step with the stream (and so with this scan).
class TelnetOptionScan {
 public:
  // command: 251 WILL, 252 WONT, 253 DO, 254 DONT.
  using Handler = std::function<void(unsigned char command, unsigned char option)>;

  explicit TelnetOptionScan(Handler handler) : handler_(std::move(handler)) {}
  // Reads the next bytes; returns them as libtelnet is to read them: the
  // same, but for a subnegotiation of any option other than TTYPE and NAWS,
  // whose option byte becomes 0 (BINARY, which has none, so nothing reads it).
  std::string feed(std::string_view wire);
  // Outside any command and subnegotiation: plain bytes read as data.
  bool betweenCommands() const { return state_ == State::data; }
  // Bytes fed so far, the one being read included: during a call of the
  // handler, how far the stream goes to the end of that command.
  std::uint64_t bytesFed() const { return fed_; }

 private:
  enum class State { data, iac, option, subnegotiationOption, subnegotiation, subnegotiationIac };

  void command(unsigned char byte);

  Handler handler_;
  State state_ = State::data;
  unsigned char command_ = 0;
  std::uint64_t fed_ = 0;
};

}  // namespace lorvex::bbshost
