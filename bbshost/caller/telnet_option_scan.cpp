#include "bbshost/caller/telnet_option_scan.h"

namespace lorvex::bbshost {
namespace {

constexpr unsigned char kIac = 255, kWill = 251, kDont = 254, kSb = 250, kSe = 240;

}  // namespace

void TelnetOptionScan::feed(std::string_view wire) {
  for (const char c : wire) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::data: state_ = byte == kIac ? State::iac : State::data; break;
      case State::iac:
        command_ = byte;
        state_ = byte >= kWill && byte <= kDont ? State::option : byte == kSb ? State::subnegotiation : State::data;
        break;
      case State::option:
        handler_(command_, byte);
        state_ = State::data;
        break;
      case State::subnegotiation: state_ = byte == kIac ? State::subnegotiationIac : State::subnegotiation; break;
      case State::subnegotiationIac: state_ = byte == kSe ? State::data : State::subnegotiation; break;
    }
  }
}

}  // namespace lorvex::bbshost
