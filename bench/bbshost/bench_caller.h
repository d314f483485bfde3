// The caller's telnet client for the latency bench: it answers the options
// a telnet host asks for as a modern client does (an XTERM of 80x25) and
// hands over the data, telnet taken off.
#pragma once

#include <string>
#include <string_view>

#include "bench/bbshost/telnet_scan.h"

namespace lorvex::bbshost::bench {

class BenchCaller {
 public:
  // Connects to 127.0.0.1:port, with Nagle's delay off as telnet clients have it.
  explicit BenchCaller(int port);
  ~BenchCaller();
  BenchCaller(const BenchCaller&) = delete;
  BenchCaller& operator=(const BenchCaller&) = delete;

  bool connected() const { return socket_ >= 0; }
  int socket() const { return socket_; }
  void type(std::string_view bytes) const;
  // The data that is there now, waiting up to timeoutMs for it; options are
  // answered on the way. Empty when nothing came.
  std::string readSome(int timeoutMs);
  // The server closed the connection (it ended, or was killed).
  bool hungUp() const { return hungUp_; }

 private:
  void answer(std::uint8_t command, std::uint8_t option) const;
  void answerSubnegotiation(const std::string& subnegotiation) const;

  int socket_ = -1;
  TelnetScan scan_;
  bool hungUp_ = false;
};

}  // namespace lorvex::bbshost::bench
