/*
 * Steps through a telnet stream one byte at a time, keeping its place in state_, so a command
 * split between two feed() calls reads the same as a whole one. Plain bytes and doubled IACs reach
 * pushData(), which builds three readings of the data side by side; the other commands go through
 * command(), which also picks the next state. typedKeys() stands apart and folds the line endings
 * of a finished string.
 */
#include "fuzz/telnet/telnet_wire_model.h"

namespace lorvex::fuzzing {
namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr unsigned char kBinary = 0;
constexpr unsigned char kNaws = 31;
constexpr unsigned char kEraseCharacter = 247, kAreYouThere = 246, kInterruptProcess = 244, kSuspendProcess = 237;

}  // namespace

void TelnetWireModel::feed(std::string_view wire) {
  for (const char c : wire) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::data:
        if (byte == kIac) {
          state_ = State::iac;
        } else {
          pushData(c);
        }
        break;
      case State::iac: command(byte); break;
      case State::option:
        negotiation(byte);
        state_ = State::data;
        break;
      case State::subnegotiationOption:
        option_ = byte;
        subnegotiation_.clear();
        state_ = State::subnegotiation;
        break;
      case State::subnegotiation:
        if (byte == kIac) {
          state_ = State::subnegotiationIac;
        } else {
          subnegotiation_.push_back(c);
        }
        break;
      case State::subnegotiationIac:
        if (byte == kIac) {
          subnegotiation_.push_back(c);
          state_ = State::subnegotiation;
          break;
        }
        // Whatever byte follows, the subnegotiation is over, and its contents are used here before
        // a new one can clear them.
        endSubnegotiation();
        if (byte == kSe) {
          state_ = State::data;
        } else {
          command(byte);
        }
        break;
    }
  }
}

void TelnetWireModel::command(unsigned char byte) {
  if (byte == kIac) {
    pushData(static_cast<char>(kIac));
    state_ = State::data;
  } else if (byte == kSb) {
    state_ = State::subnegotiationOption;
  } else if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::option;
  } else {
    if (byte == kEraseCharacter) typed_.push_back('\b');
    if (byte == kInterruptProcess) typed_.push_back('\x03');
    if (byte == kSuspendProcess) typed_.push_back('\x1a');
    if (byte == kAreYouThere) ++areYouThere_;
    state_ = State::data;
  }
}

void TelnetWireModel::negotiation(unsigned char option) {
  if (option != kBinary) return;
  if (verb_ == kWill || verb_ == kWont) sendsBinary_ = verb_ == kWill;
  if (verb_ == kDo || verb_ == kDont) takesBinary_ = verb_ == kDo;
}

void TelnetWireModel::pushData(char byte) {
  data_.push_back(byte);
  typed_.push_back(byte);
  // An unset sendsBinary_ does not equal false, so the NUL is dropped only while WONT BINARY is
  // the last word. Then CR NUL A becomes CR A in nvtData_, while data_ keeps all three.
  const bool nvtsNul = sendsBinary_ == false && afterCarriageReturn_ && byte == '\0';
  afterCarriageReturn_ = byte == '\r';
  if (!nvtsNul) nvtData_.push_back(byte);
}

void TelnetWireModel::endSubnegotiation() {
  if (option_ != kNaws || subnegotiation_.size() != 4) return;
  const auto at = [this](std::size_t i) { return static_cast<unsigned char>(subnegotiation_[i]); };
  // Each number comes high byte first: 0, 80, 0, 24 gives 80 columns and 24 rows.
  windowSize_ = WindowSize{at(0) * 256 + at(1), at(2) * 256 + at(3)};
}

std::string typedKeys(std::string_view data) {
  std::string keys;
  bool afterCarriageReturn = false;
  for (const char c : data) {
    // Clearing the flag lets a CR swallow one byte at most: CR LF LF gives two CRs, the second
    // from the lone LF.
    if (afterCarriageReturn && (c == '\0' || c == '\n')) {
      afterCarriageReturn = false;
      continue;
    }
    afterCarriageReturn = c == '\r';
    keys.push_back(c == '\n' ? '\r' : c);
  }
  return keys;
}

}  // namespace lorvex::fuzzing
