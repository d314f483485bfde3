// Telnet as the standard reads it, written apart from libtelnet and the link:
// the fuzzers' account of what a stream of bytes says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvex::fuzzing {

struct WindowSize {
  int columns;
  int rows;
  bool operator==(const WindowSize&) const = default;
};

// Reads a telnet stream cut anywhere. Data is every byte outside a command,
// IAC IAC being one 255; a command (IAC and a byte, IAC WILL/WONT/DO/DONT
// and an option, IAC SB ... IAC SE) carries none, though EC, IP and SUSP stand
// for keys a caller typed (see typed()). Inside a subnegotiation,
// IAC and anything but SE or IAC ends it, and that byte is read as the
// command after an IAC.
class TelnetWireModel {
 public:
  void feed(std::string_view wire);

  // The data so far.
  const std::string& data() const { return data_; }
  // The data with the keys that telnet's editing functions stand for in their
  // places (EC Backspace, IP Ctrl-C, SUSP Ctrl-Z): what the caller typed.
  const std::string& typed() const { return typed_; }
  // The data as a receiver keeping to telnet's NVT reads it: where the
  // sender had refused to send BINARY (WONT BINARY), its CR NUL is a CR.
  const std::string& nvtData() const { return nvtData_; }
  // The sender's last word on taking BINARY (DO or DONT BINARY), if any.
  std::optional<bool> takesBinary() const { return takesBinary_; }
  // How many Are You There commands came.
  std::size_t areYouThere() const { return areYouThere_; }
  // The last NAWS subnegotiation that held four bytes.
  std::optional<WindowSize> windowSize() const { return windowSize_; }

 private:
  enum class State { data, iac, option, subnegotiationOption, subnegotiation, subnegotiationIac };

  void command(unsigned char byte);
  void negotiation(unsigned char option);
  void endSubnegotiation();

  State state_ = State::data;
  unsigned char option_ = 0;
  unsigned char verb_ = 0;  // WILL, WONT, DO or DONT, before its option
  std::string subnegotiation_;
  void pushData(char byte);

  std::string data_;
  std::string typed_;
  std::string nvtData_;
  bool afterCarriageReturn_ = false;
  std::optional<bool> sendsBinary_;
  std::optional<bool> takesBinary_;
  std::size_t areYouThere_ = 0;
  std::optional<WindowSize> windowSize_;
};

// The data as a caller's typing reaches the door: CR NUL, CR LF and a lone
// LF are one Enter (CR).
std::string typedKeys(std::string_view data);

}  // namespace lorvex::fuzzing
