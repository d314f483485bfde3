// A BBS between the caller and a socket door, as a thread: it speaks telnet
// to the caller itself (the caller's commands taken out, IAC IAC undone, IAC
// doubled going out) and hands the door a socket of plain bytes, the way
// Synchronet runs every socket door. It can also rewrite the door's output
// the way ENiGMA½ does for a UTF-8 caller.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "bbshost/local/file_descriptor.h"
#include "tests/transfer/telnet_test_codec.h"

namespace lorvex::bbshost::testing {

enum class BbsOutput {
  asIs,        // Synchronet: the door's bytes reach the caller unchanged
  cp437ToUtf8, // ENiGMA½: code page 437 decoded and sent as UTF-8, every LF as CR LF
};

class BbsRelay {
 public:
  // Listens on 127.0.0.1 for the caller; relays once the caller connected.
  explicit BbsRelay(BbsOutput output);
  ~BbsRelay();
  BbsRelay(const BbsRelay&) = delete;
  BbsRelay& operator=(const BbsRelay&) = delete;

  int port() const { return port_; }
  // The door's end: inherited by a door started after this, not by others.
  int doorSocket() const { return door_.get(); }
  // Closes this process's copy of the door's end, once the door has it.
  void handedOver() { door_.close(); }

 private:
  void run();
  std::string toCaller(std::string_view door);

  BbsOutput output_;
  FileDescriptor listener_;
  FileDescriptor door_;
  FileDescriptor bbsSide_;  // the relay's end of the door's socket
  FileDescriptor wake_;     // written to stop the thread
  FileDescriptor woken_;
  int port_ = 0;
  lorvex::testing::TelnetReader reader_;
  std::thread thread_;
};

}  // namespace lorvex::bbshost::testing
