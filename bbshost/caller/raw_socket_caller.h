// The caller on a socket that carries plain bytes: a BBS that speaks telnet
// to the caller itself and hands the door a pass-through connection
// (Synchronet does so for every socket door).
#pragma once

#include <optional>
#include <string_view>

#include "ansi/charset.h"
#include "bbshost/caller/socket_settings.h"
#include "bbshost/local/file_descriptor.h"
#include "bbshost/terminal/endpoint.h"
#include "bbshost/terminal/output_queue.h"
#include "bbshost/transfer/caller_link.h"

namespace lorvex::bbshost {

// No protocol of the host's own: every byte, 0xFF included, is data both
// ways, and file transfers get the connection as it is. Output is written
// without blocking and held as for a telnet caller; the end of input is the
// hang-up. The socket gets its settings back when this goes.
class RawSocketCaller final : public Endpoint {
 public:
  explicit RawSocketCaller(FileDescriptor socket);
  RawSocketCaller(const RawSocketCaller&) = delete;
  RawSocketCaller& operator=(const RawSocketCaller&) = delete;

  transfer::CallerLink& transferLink() { return link_; }

  int inputDescriptor() const override { return socket_.get(); }
  EndpointInput read() override;
  bool send(std::string_view bytes) override;
  int heldOutputDescriptor() const override { return !closed_ && queue_.holding() ? socket_.get() : -1; }
  bool sendHeld() override;

 private:
  FileDescriptor socket_;
  SocketSettings settings_;
  OutputQueue queue_{WriteKind::socket};
  transfer::RawCallerLink link_;
  bool closed_ = false;
};

}  // namespace lorvex::bbshost
