// Where a transfer reports as it goes: the sysop's screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bbshost/transfer/transfer_report.h"

namespace lorvex::transfer {

// The file on the way, as lrzsz reports it.
struct FileProgress {
  std::string name;  // control characters shown as '?'
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> size;  // unknown until the first report with a total
  std::uint64_t bytesPerSecond = 0;
  std::optional<int> secondsLeft;
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // Called for every report lrzsz makes (often: a sink that draws should
  // draw only what changed).
  virtual void progress(const FileProgress& file) = 0;
  // A file's outcome, as soon as it is known.
  virtual void fileDone(const FileResult& file) = 0;
  // Readable when the sysop may want to cancel (the local keyboard); -1 for
  // none. The transfer polls cancelRequested after each wake and at least
  // ten times a second.
  virtual int wakeDescriptor() const { return -1; }
  // True to cancel the transfer. Reads whatever made wakeDescriptor readable.
  virtual bool cancelRequested() { return false; }
};

}  // namespace lorvex::transfer
