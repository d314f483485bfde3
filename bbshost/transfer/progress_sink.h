// Where a transfer reports as it goes: the sysop's screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  // Readable when the transfer may have to end: the local keyboard, the
  // host's signal descriptor. The transfer asks cancelRequested after each
  // wake and at least ten times a second.
  virtual std::vector<int> wakeDescriptors() const { return {}; }
  // True to cancel the transfer. Called often, so it must not block; reads
  // whatever made a wake descriptor readable.
  virtual bool cancelRequested() { return false; }
};

}  // namespace lorvex::transfer
