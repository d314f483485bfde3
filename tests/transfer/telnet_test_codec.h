// A small telnet codec for the tests, on both ends of the wire: IAC doubled
// going out; coming in, IAC IAC undone and commands taken out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbshost/transfer/caller_link.h"

namespace lorvex::testing {

inline constexpr char kIac = '\xFF';

std::string doubledIac(std::string_view data);

// A telnet without BINARY keeps to the NVT of RFC 854: a CR not followed
// by LF is sent as CR NUL, and CR NUL received is a CR.
std::string withNvtCarriageReturns(std::string_view data);
// CRs in wire that are followed by neither LF nor NUL: none, for an NVT peer.
std::size_t bareCarriageReturns(std::string_view wire);

class NvtReader {
 public:
  // The data with each CR NUL as CR, also when a read splits the pair.
  std::string read(std::string_view data);

 private:
  bool afterCarriageReturn_ = false;
};

class TelnetReader {
 public:
  // The data in wire, with the commands kept in commands(); a command split
  // between two calls is put together.
  std::string read(std::string_view wire);
  const std::vector<std::string>& commands() const { return commands_; }

 private:
  enum class State { data, command, option, subnegotiation, subnegotiationIac };
  State state_ = State::data;
  std::string command_;
  std::vector<std::string> commands_;
};

// The host's end of a telnet connection as a test sets it up: DO and WILL
// from the caller are refused with WONT and DONT, through the link's answer.
class TelnetTestLink final : public transfer::CallerLink {
 public:
  TelnetTestLink(int socket, bool binaryAgreed) : socket_(socket), binaryAgreed_(binaryAgreed) {}
  int inputDescriptor() const override { return socket_; }
  int outputDescriptor() const override { return socket_; }
  transfer::LinkInput decode(std::string_view wire) override;
  std::string encode(std::string_view data) override { return doubledIac(data); }
  bool beginBinary() override;
  void endBinary() override { ++binaryEnds; }

  int binaryBegins = 0;
  int binaryEnds = 0;
  TelnetReader reader;

 private:
  int socket_;
  bool binaryAgreed_;
  std::size_t answered_ = 0;
};

}  // namespace lorvex::testing
