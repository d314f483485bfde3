// Where the host waits for its one caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbshost/local/file_descriptor.h"
#include "bbshost/local/signal_source.h"

namespace lorvex::bbshost {

struct ListenAddress {
  std::string host;  // a name or a numeric address, IPv6 without its brackets
  std::string port;
};

// "127.0.0.1:2323", "localhost:23", "[::1]:2323"; false with a message for anything else.
std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string& error);

class Listener {
 public:
  // Binds and listens; a message in error when that fails.
  static std::optional<Listener> open(const ListenAddress& address, std::string& error);

  // The address as bound, with the port the system gave for port 0.
  const std::string& boundAddress() const { return bound_; }
  bool loopback() const { return loopback_; }
  // Waits for one caller; an invalid descriptor when a signal came first.
  // peer is the caller's address.
  FileDescriptor acceptOne(SignalSource* signals, std::string& peer) const;

 private:
  Listener(FileDescriptor socket, std::string bound, bool loopback);

  FileDescriptor socket_;
  std::string bound_;
  bool loopback_;
};

}  // namespace lorvex::bbshost
