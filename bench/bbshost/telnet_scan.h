// Telnet taken off a byte stream: the data, and the commands and
// subnegotiations it carried, for the bench's own caller and minimal server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lorvex::bbshost::bench {

class TelnetScan {
 public:
  // An option command: WILL, WONT, DO or DONT and the option.
  std::function<void(std::uint8_t command, std::uint8_t option)> onCommand;
  // What stood between IAC SB and IAC SE.
  std::function<void(const std::string& subnegotiation)> onSubnegotiation;

  // Appends the data bytes of what arrived to data; a command cut between
  // two reads is finished by the next.
  void feed(std::string_view bytes, std::string& data);

 private:
  enum class State { data, iac, option, subnegotiation, subnegotiationIac };
  void take(std::uint8_t byte, std::string& data);

  State state_ = State::data;
  std::uint8_t command_ = 0;
  std::string subnegotiation_;
};

inline constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;

}  // namespace lorvex::bbshost::bench
