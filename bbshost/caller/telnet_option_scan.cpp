/*
 * Walks the wire bytes through a state machine kept between calls, so a command cut off by one
 * read is finished by the next.
 */
#include "bbshost/caller/telnet_option_scan.h"

namespace lorvex::bbshost {
namespace {

constexpr unsigned char kIac = 255, kWill = 251, kDont = 254, kSb = 250, kSe = 240;
constexpr unsigned char kTtype = 24, kNaws = 31, kUnread = 0;

}  // namespace

std::string TelnetOptionScan::feed(std::string_view wire) {
  std::string forLibtelnet(wire);
  for (char& c : forLibtelnet) {
    ++fed_;
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::data: state_ = byte == kIac ? State::iac : State::data; break;
      case State::iac: command(byte); break;
      case State::option:
        handler_(command_, byte);
        state_ = State::data;
        break;
      case State::subnegotiationOption:
        // Overwritten, not removed: the returned text keeps its length, so bytesFed() counts
        // positions in both streams.
        if (byte != kTtype && byte != kNaws) c = static_cast<char>(kUnread);
        state_ = State::subnegotiation;
        break;
      case State::subnegotiation: state_ = byte == kIac ? State::subnegotiationIac : State::subnegotiation; break;
      case State::subnegotiationIac:
        if (byte == kSe) {
          state_ = State::data;
        } else if (byte == kIac) {
          state_ = State::subnegotiation;
        } else {
          // IAC WILL 1 here ends the subnegotiation, and the 1 goes to the handler as an option.
          command(byte);
        }
        break;
    }
  }
  return forLibtelnet;
}

// The byte after an IAC.
void TelnetOptionScan::command(unsigned char byte) {
  command_ = byte;
  // A doubled IAC (255) in data goes back to data, complete without an option byte.
  state_ = byte >= kWill && byte <= kDont ? State::option : byte == kSb ? State::subnegotiationOption : State::data;
}

}  // namespace lorvex::bbshost
