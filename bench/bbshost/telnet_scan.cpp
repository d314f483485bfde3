/*
 * Runs each byte through a state machine whose state, pending command and partial subnegotiation
 * outlast a feed, so a sequence split between reads resumes. Callbacks fire during feed, when data
 * holds only what came before the command.
 */
#include "bench/bbshost/telnet_scan.h"

namespace lorvex::bbshost::bench {

void TelnetScan::feed(std::string_view bytes, std::string& data) {
  for (const char byte : bytes) take(static_cast<std::uint8_t>(byte), data);
}

void TelnetScan::take(std::uint8_t byte, std::string& data) {
  switch (state_) {
    case State::data:
      if (byte == kIac) state_ = State::iac;
      else data.push_back(static_cast<char>(byte));
      return;
    case State::iac:
      state_ = State::data;
      if (byte == kIac) {
        data.push_back(static_cast<char>(byte));  // a doubled IAC is one data byte
      } else if (byte == kSb) {
        subnegotiation_.clear();
        state_ = State::subnegotiation;
      } else if (byte >= kWill) {
        // 251 to 254 need an option byte next; 255 was taken above, and lower commands such as 241
        // are dropped.
        command_ = byte;
        state_ = State::option;
      }
      return;
    case State::option:
      if (onCommand) onCommand(command_, byte);
      state_ = State::data;
      return;
    case State::subnegotiation:
      if (byte == kIac) state_ = State::subnegotiationIac;
      else subnegotiation_.push_back(static_cast<char>(byte));
      return;
    case State::subnegotiationIac:
      // Unless SE follows, the payload goes on: 255 255 inside it yields one 255.
      state_ = State::subnegotiation;
      if (byte != kSe) {
        subnegotiation_.push_back(static_cast<char>(byte));
        return;
      }
      if (onSubnegotiation) onSubnegotiation(subnegotiation_);
      state_ = State::data;
      return;
  }
}

}  // namespace lorvex::bbshost::bench
