// The caller's option commands, read straight off the wire.
#pragma once

#include <functional>
#include <string_view>

namespace lorvex::bbshost {

// libtelnet reports an option only when it turns on or off, not a caller's
// refusal of what the host asked for; this sees every WILL, WONT, DO and
// DONT the caller sends, also split across reads, and nothing inside a
// subnegotiation.
class TelnetOptionScan {
 public:
  // command: 251 WILL, 252 WONT, 253 DO, 254 DONT.
  using Handler = std::function<void(unsigned char command, unsigned char option)>;

  explicit TelnetOptionScan(Handler handler) : handler_(std::move(handler)) {}
  void feed(std::string_view wire);

 private:
  enum class State { data, iac, option, subnegotiation, subnegotiationIac };

  Handler handler_;
  State state_ = State::data;
  unsigned char command_ = 0;
};

}  // namespace lorvex::bbshost
