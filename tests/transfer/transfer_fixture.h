// Test support for transfers: scratch directories, the bytes of the files,
// a sink that keeps what it was told, and the caller's ends of a connection.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbshost/local/file_descriptor.h"
#include "bbshost/transfer/caller_link.h"
#include "bbshost/transfer/progress_sink.h"
#include "tests/files/scratch_folder.h"

namespace lorvex::testing {

using bbshost::FileDescriptor;

// A directory of its own for one test: the files tests' scratch folder.
using ScratchDir = files::testing::ScratchFolder;

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);
// The names in a directory, sorted, hidden ones included.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

// Every byte value, then runs of the bytes that ZMODEM and telnet treat
// specially: IAC (0xFF), CAN (ZDLE), NUL, XON/XOFF, CR LF, a ZMODEM header.
std::string everyByteValue();
// size bytes from a seeded generator.
std::string noise(std::size_t size, unsigned seed);

// Two connected stream sockets: a socket pair, or a loopback TCP connection.
std::pair<FileDescriptor, FileDescriptor> socketPair();
std::pair<FileDescriptor, FileDescriptor> loopbackTcp();

// Keeps what the transfer told it; cancels when shouldCancel says so.
class RecordingSink final : public transfer::ProgressSink {
 public:
  void progress(const transfer::FileProgress& file) override;
  void fileDone(const transfer::FileResult& file) override { done.push_back(file); }
  bool cancelRequested() override { return cancelling; }

  std::function<bool(const transfer::FileProgress&)> shouldCancel;
  std::vector<transfer::FileProgress> reports;
  std::vector<transfer::FileResult> done;
  bool cancelling = false;
};

}  // namespace lorvex::testing
