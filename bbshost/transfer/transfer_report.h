// How a transfer went: each file's outcome and why the transfer ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lorvex::transfer {

enum class FileOutcome {
  transferred,  // whole and acknowledged
  skipped,      // the receiving side did not want it (it had the file, or could not open it)
  refused,      // the caller's name would have left the directory: the caller's batch stops there
  failed,       // broken off, or never reached
};

struct FileResult {
  std::string name;  // as it landed (receive) or was offered (send); control characters shown as '?'
  FileOutcome outcome = FileOutcome::failed;
  std::uint64_t bytes = 0;  // bytes that got across
  std::string reason;       // lrzsz's words for a skip, refusal or failure
};

enum class TransferEnd {
  completed,         // the program finished the batch
  failed,            // the program gave up (protocol error, its own timeout)
  cancelledBySysop,  // the sink asked to cancel
  cancelledByCaller, // the caller sent the ZMODEM cancel
  hostStopping,      // the host was told to stop (a signal): the session ends
  sysopLeft,         // the sysop's terminal closed: the session ends
  timedOut,          // the peer went silent for the idle timeout
  hungUp,            // the caller's connection is gone
  altered,           // the path to the caller alters the bytes: ZMODEM cannot pass
  unanswered,        // the caller's side never answered: no ZMODEM there, or an altering path
  overLimit,         // the caller's files passed the upload's size limit: stopped
  tooManyFiles,      // the caller sent more files than one upload may hold: stopped
  notStarted,        // nothing to send, no such directory, no program: see notes
};

struct TransferReport {
  TransferEnd end = TransferEnd::notStarted;
  std::vector<FileResult> files;
  std::vector<std::string> notes;  // what the sysop should read besides the files
  bool escaped = false;            // BINARY was refused: control characters went escaped
  int exitStatus = -1;             // the program's exit status; -1 when killed or not run
};

// One line for the sysop: "2 files sent, 1 skipped" and how it ended.
std::string summary(const TransferReport& report, bool sending);

}  // namespace lorvex::transfer
