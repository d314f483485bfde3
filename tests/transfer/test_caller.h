// The caller's side of a transfer in the tests: Debian's sz or rz behind the
// other end of the connection, as a caller's terminal program would run it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/transfer/telnet_test_codec.h"
#include "tests/transfer/transfer_fixture.h"

namespace lorvex::testing {

struct CallerOptions {
  bool telnet = false;                     // IAC doubled and undone on the wire
  bool sendsCommands = false;              // telnet: puts IAC NOP and IAC DO LINEMODE into its stream
  bool nvt = false;                        // telnet without BINARY: CR NUL for a bare CR, both ways
  std::optional<std::size_t> hangUpAfter;  // closes the connection after this many bytes, either way
  std::optional<std::string> hangUpAt;     // closes the connection once the host has sent these bytes
  std::optional<std::size_t> cancelAfter;  // sends the ZMODEM cancel after this many bytes from the host
  bool bareCancel = false;                 // that cancel is five CAN and five BS only, as zmodem.js sends it
  bool watched = false;                    // relayed, for hostWire() and callerWire() alone
};

class TestCaller {
 public:
  // Runs command in directory. Without options the program has the socket
  // as its standard input and output; otherwise a thread relays.
  TestCaller(std::vector<std::string> command, const std::filesystem::path& directory, FileDescriptor socket,
             CallerOptions options = {});
  ~TestCaller();
  TestCaller(const TestCaller&) = delete;
  TestCaller& operator=(const TestCaller&) = delete;

  // Waits for the program: its exit status, -1 after a signal.
  int finish();
  // The program's messages, for a failing test's output.
  std::string messages() const;
  // What came from the host, as it was on the wire (relay only).
  const std::string& hostWire() const { return hostWire_; }
  // What went to the host, as it was on the wire (relay only).
  const std::string& callerWire() const { return callerWire_; }
  // Telnet commands the host sent (relay with telnet only).
  const std::vector<std::string>& hostCommands() const { return reader_.commands(); }
  int socket() const { return socket_.get(); }

 private:
  void relay(FileDescriptor program);
  void queue(std::string& toHost, std::string_view wire);
  bool hungUp() const;

  CallerOptions options_;
  FileDescriptor socket_;
  std::filesystem::path messagesPath_;
  pid_t pid_ = -1;
  std::thread relay_;
  std::string hostWire_;
  std::string callerWire_;
  TelnetReader reader_;
  NvtReader nvtReader_;
};

}  // namespace lorvex::testing
