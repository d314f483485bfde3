// The host's own log: one timestamped line per event, in the log directory.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "bbshost/local/file_descriptor.h"
#include "bbshost/session/repeat_fold.h"

namespace lorvex::bbshost {

inline constexpr char kHostLogName[] = "BBSHOST.LOG";

// "3 lines of this log could not be written: No space left on device".
std::string missingLinesText(int count, int error);

class HostLog {
 public:
  using TimePoint = RepeatFold::TimePoint;

  // A log in the file, opened for each line and written a whole line at a
  // time with nothing held back in the process, so a crash never loses what
  // was written before it.
  explicit HostLog(std::filesystem::path file);
  // Writes the counts of repeated notes still pending.
  ~HostLog();
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;

  // Appends "YYYY-MM-DD HH:MM:SS text", the text made printable
  // (printableLogText), after the counts of repeated notes still pending.
  void write(std::string_view text);
  // A note that may come in bursts: written as write() writes it, unless it
  // repeats the last of its topic within moments; then it is counted (see
  // RepeatFold).
  void note(std::string_view topic, std::string_view text, TimePoint now = std::chrono::steady_clock::now());
  const std::filesystem::path& file() const { return file_; }
  // The lines that could not be written since the last that was (a full
  // disk, a directory gone), and the errno of the last failure. The next
  // line that is written comes after a line saying how many are missing.
  int linesLost() const { return linesLost_; }
  int lostBecause() const { return lostBecause_; }

 private:
  void writeCounts();
  void append(std::string_view text);

  std::filesystem::path file_;
  RepeatFold fold_;
  int linesLost_ = 0;
  int lostBecause_ = 0;
};

}  // namespace lorvex::bbshost
