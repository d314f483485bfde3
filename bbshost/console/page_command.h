// The sysop's page command: a program run once with its own arguments, never
// a shell line, told about the caller in its environment. What it writes
// goes to the host log, never to the caller's terminal.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::bbshost::console {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Of what the program writes, this much is kept for the log; the rest is read and dropped.
inline constexpr std::size_t kPageOutputKept = 2048;

class PageCommand {
 public:
  // Runs argv[0], looked up in PATH, with the arguments after it, in the
  // host's environment with these variables set over it. Its standard input
  // is /dev/null and its output a pipe read here; it runs in a session of
  // its own with no terminal, no other descriptor of the host's and every
  // signal at its default. nullopt, with the reason in error, when it
  // cannot be started.
  static std::optional<PageCommand> start(const std::vector<std::string>& argv, const Environment& environment,
                                          std::string& error);

  PageCommand(PageCommand&& other) noexcept;
  PageCommand& operator=(PageCommand&& other) noexcept;
  PageCommand(const PageCommand&) = delete;
  PageCommand& operator=(const PageCommand&) = delete;
  // Neither waits for the program nor stops it: a mailer may take its time.
  ~PageCommand() = default;

  // Reads what it wrote, and whether it ended, without waiting: its exit
  // status once it has ended (-1 when a signal ended it), nullopt while it runs.
  std::optional<int> poll();
  // The lines it wrote so far, taken; the last one once it ended even without
  // its newline.
  std::vector<std::string> takeLines();

 private:
  PageCommand(pid_t pid, FileDescriptor output) : pid_(pid), output_(std::move(output)) {}
  void readOutput();

  pid_t pid_ = -1;
  FileDescriptor output_;
  std::string written_;  // what it wrote and takeLines() has not taken
  std::size_t kept_ = 0;  // how much of its output was kept in all
  std::optional<int> status_;
};

// A word as a POSIX shell reads it back: as it is when it is plain, in
// single quotes otherwise. For lines the sysop reads or pastes.
std::string shellWord(std::string_view word);

}  // namespace lorvex::bbshost::console
