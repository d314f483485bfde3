/*
 * Turns data into telnet's wire form and back for both ends of a test connection. Both readers
 * keep their state between calls, so one reader must be fed one direction of one connection, in
 * order. TelnetTestLink builds its answers from the commands its reader has gathered, and counts
 * how often binary mode is begun.
 */
#include "tests/transfer/telnet_test_codec.h"

namespace lorvex::testing {
namespace {

constexpr char kSe = '\xF0';
constexpr char kSb = '\xFA';
constexpr char kWill = '\xFB';
constexpr char kDo = '\xFD';
constexpr char kWont = '\xFC';
constexpr char kDont = '\xFE';

// The four commands are neighbours, FB to FE, and keep that order whether char is signed or not.
bool takesOption(char command) { return command >= kWill && command <= kDont; }

}  // namespace

std::string doubledIac(std::string_view data) {
  std::string wire;
  for (const char c : data) {
    wire += c;
    if (c == kIac) wire += kIac;
  }
  return wire;
}

std::string withNvtCarriageReturns(std::string_view data) {
  std::string nvt;
  for (std::size_t i = 0; i < data.size(); ++i) {
    nvt += data[i];
    // A CR at the end of data gets its NUL too, as the next byte is not known here; if an LF
    // follows in the next call, NvtReader still makes CR LF of it.
    if (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n')) nvt += '\0';
  }
  return nvt;
}

std::size_t bareCarriageReturns(std::string_view wire) {
  std::size_t bare = 0;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    if (wire[i] == '\r' && (i + 1 == wire.size() || (wire[i + 1] != '\n' && wire[i + 1] != '\0'))) ++bare;
  }
  return bare;
}

std::string NvtReader::read(std::string_view data) {
  std::string read;
  for (const char c : data) {
    // Just the byte before counts, so of CR NUL NUL the second NUL stays.
    if (!(afterCarriageReturn_ && c == '\0')) read += c;
    afterCarriageReturn_ = c == '\r';
  }
  return read;
}

std::string TelnetReader::read(std::string_view wire) {
  std::string data;
  for (const char c : wire) {
    switch (state_) {
      case State::data:
        if (c == kIac) {
          state_ = State::command;
          command_ = std::string(1, c);
        } else {
          data += c;
        }
        break;
      case State::command:
        if (c == kIac) {
          data += kIac;
          state_ = State::data;
        } else {
          command_ += c;
          state_ = takesOption(c) ? State::option : c == kSb ? State::subnegotiation : State::data;
          if (state_ == State::data) commands_.push_back(command_);
        }
        break;
      case State::option:
        commands_.push_back(command_ + c);
        state_ = State::data;
        break;
      case State::subnegotiation:
        command_ += c;
        // The next byte decides: IAC SE ends the subnegotiation, while IAC IAC stays in it, kept
        // in command_ as both bytes.
        if (c == kIac) state_ = State::subnegotiationIac;
        break;
      case State::subnegotiationIac:
        command_ += c;
        state_ = c == kSe ? State::data : State::subnegotiation;
        if (state_ == State::data) commands_.push_back(command_);
        break;
    }
  }
  return data;
}

transfer::LinkInput TelnetTestLink::decode(std::string_view wire) {
  transfer::LinkInput input{reader.read(wire), {}};
  // answered_ carries over between calls, so a command is refused once: FF FD 22 gets FF FC 22.
  // WONT and DONT get no answer.
  for (; answered_ < reader.commands().size(); ++answered_) {
    const std::string& command = reader.commands()[answered_];
    if (command.size() == 3 && (command[1] == kDo || command[1] == kWill)) {
      input.answer += std::string{kIac, command[1] == kDo ? kWont : kDont, command[2]};
    }
  }
  return input;
}

bool TelnetTestLink::beginBinary() {
  ++binaryBegins;
  return binaryAgreed_;
}

}  // namespace lorvex::testing
