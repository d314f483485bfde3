/*
 * Puts a TransferReport into one line for the sysop. summary counts the files by outcome, lists
 * the counts and appends the sentence that ending has for the way the transfer ended. Two cases go
 * without counts: a transfer that did not start, and a path that let no file across.
 */
#include "bbshost/transfer/transfer_report.h"

#include <array>

#include "bbshost/transfer/transfer_request.h"

namespace lorvex::transfer {
namespace {

std::string counted(std::size_t count, const std::string& what) {
  return std::to_string(count) + (count == 1 ? " file " : " files ") + what;
}

std::string ending(const TransferReport& report) {
  switch (report.end) {
    case TransferEnd::completed: return "";
    case TransferEnd::failed: return "The transfer failed.";
    case TransferEnd::cancelledBySysop: return "Cancelled by the sysop.";
    case TransferEnd::cancelledByCaller: return "Cancelled by the caller.";
    case TransferEnd::hostStopping: return "Stopped: the host was told to stop.";
    case TransferEnd::sysopLeft: return "Stopped: the sysop's terminal closed.";
    case TransferEnd::timedOut: return "The caller went silent; the transfer was ended.";
    case TransferEnd::hungUp: return "The caller hung up.";
    case TransferEnd::altered: return "The BBS alters the bytes: use its file section, or a byte-clean socket door.";
    case TransferEnd::unanswered: return "No ZMODEM answer from the caller: none there, or the BBS alters the bytes.";
    case TransferEnd::overLimit: return "The upload passed its size limit and was stopped.";
    case TransferEnd::tooManyFiles:
      return "The upload passed its limit of " + std::to_string(kMaxUploadFiles) + " files and was stopped.";
    // summary answers notStarted before it calls ending, so this case only completes the switch.
    case TransferEnd::notStarted: break;
  }
  return "";
}

}  // namespace

std::string summary(const TransferReport& report, bool sending) {
  if (report.end == TransferEnd::notStarted) {
    return report.notes.empty() ? "Nothing was transferred." : report.notes.front();
  }
  // Indexed by FileOutcome's values, transferred 0 to failed 3. An outcome added or moved there
  // needs this size and the order of others changed too.
  std::array<std::size_t, 4> counts{};
  for (const FileResult& file : report.files) ++counts[static_cast<std::size_t>(file.outcome)];
  // Nothing got across a path that cannot carry ZMODEM: the reason is the whole news, on one row.
  const bool noPath = report.end == TransferEnd::altered || report.end == TransferEnd::unanswered;
  if (noPath && counts[0] == 0) return ending(report);
  std::string text = counted(counts[0], sending ? "sent" : "received");
  const std::array<const char*, 3> others{"skipped", "refused", "failed"};
  // The index is one behind counts, whose first entry is already in the text: counts of 2, 1, 0, 0
  // when sending give "2 files sent, 1 skipped." Outcomes with no files are left out.
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (counts[i + 1] != 0) text += ", " + std::to_string(counts[i + 1]) + " " + others[i];
  }
  text += ".";
  const std::string end = ending(report);
  return end.empty() ? text : text + " " + end;
}

}  // namespace lorvex::transfer
