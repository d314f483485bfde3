// What the sysop asked for: files to send to the caller, or a directory to
// receive the caller's files into.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lorvex::transfer {

enum class TransferDirection { send, receive };

// The host's own limit on a silent peer: lrzsz alone waits 30 to 160 seconds.
inline constexpr std::chrono::milliseconds kDefaultIdleTimeout{30'000};
// The most one upload may write, its files together: 100 MB.
inline constexpr std::uint64_t kDefaultUploadLimit = 100ULL * 1024 * 1024;
// The most files one upload may land: the file after them is stopped, and
// with it the caller's batch.
inline constexpr std::size_t kMaxUploadFiles = 1000;

struct TransferRequest {
  TransferDirection direction = TransferDirection::send;
  // send: names or wildcard patterns, relative to directory or absolute.
  std::vector<std::string> files;
  // send: where relative names are looked up; receive: where files land.
  std::filesystem::path directory;
  // The transfer ends when the caller sent nothing and took no bulk of
  // output for this long.
  std::chrono::milliseconds idleTimeout = kDefaultIdleTimeout;
  // receive: the most the caller's files may hold together, each counted as
  // a block of the disk at least (see UploadBudget). The file that would
  // pass it is stopped, rz ends and what came of that file is removed.
  std::uint64_t sizeLimit = kDefaultUploadLimit;
  // The program to run; empty: "sz" to send, "rz" to receive, from PATH.
  std::string program;
};

TransferRequest sendRequest(std::filesystem::path filesDirectory, std::vector<std::string> files);
TransferRequest receiveRequest(std::filesystem::path directory);

}  // namespace lorvex::transfer
