// A transfer program run as a child: its standard input and output on one
// descriptor, its messages on another, and nothing else of the host's.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lorvex::transfer {

class ChildProcess {
 public:
  // Runs argv[0], looked up in PATH, in directory, with data as its standard
  // input and output and errors as its standard error. No shell; no other
  // descriptor, no controlling terminal and no blocked signal is inherited;
  // messages come in the C locale. On failure error says why.
  static std::optional<ChildProcess> start(const std::vector<std::string>& argv, const std::filesystem::path& directory,
                                           int data, int errors, std::string& error);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is killed and reaped.
  ~ChildProcess();

  // Waits for the child to end: its exit status, or -1 when a signal ended it.
  int wait();
  // The signal that ended the child, once wait() saw it end; 0 when none did.
  int endingSignal() const { return endingSignal_; }
  // No file the child writes may grow past bytes: the write that would ends
  // it with SIGXFSZ. False when the limit could not be set.
  bool limitFileSize(std::uint64_t bytes) const;
  // Ends the child at once (SIGKILL) and reaps it.
  void kill();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_ = -1;
  int endingSignal_ = 0;
};

}  // namespace lorvex::transfer
