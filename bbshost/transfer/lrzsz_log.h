// lrzsz's verbose messages (sz -vv, rz -vv on standard error), read as they
// come: which file is on the way, how far it got, and how it ended. lrzsz
// exits 0 after skipping a file, so its messages are the only word on each
// file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbshost/transfer/progress_sink.h"
#include "bbshost/transfer/shown_name.h"
#include "bbshost/transfer/transfer_report.h"

namespace lorvex::transfer {

// One file lrzsz named, with its name as lrzsz wrote it.
struct LoggedFile {
  std::string name;
  FileOutcome outcome = FileOutcome::failed;
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> size;
  std::string reason;
  // Neither a closing report nor a skip or refusal was seen for it.
  bool undecided = false;
};

// Messages beyond the files kept for the report: the last ones.
inline constexpr std::size_t kKeptMessages = 16;

class LrzszLog {
 public:
  using ProgressHandler = std::function<void(const FileProgress&)>;
  using FileHandler = std::function<void(const LoggedFile&)>;

  // onOpened: lrzsz named a file it is about to transfer. onClosed: the
  // file's outcome is known, at its closing report at the latest.
  LrzszLog(ProgressHandler onProgress, FileHandler onClosed, FileHandler onOpened = nullptr);

  // Takes the next bytes of the stream, cut anywhere.
  void feed(std::string_view bytes);
  // The stream ended: the last line and the open file are settled.
  void finish();
  // For a send: skipsHeard counts the receiver's ZSKIP headers. sz also
  // says "skipped" of a file the receiver took whole before sz was done
  // sending it (its ZRINIT read while streaming): such a file, with no ZSKIP
  // since it began, went through. Null: every skip sz reports is one.
  void countSkipsBy(std::function<int()> skipsHeard) { skipsHeard_ = std::move(skipsHeard); }
  // The program ended well: a file it named without a closing report went
  // through (a busy machine can swallow that line; skips are reported apart).
  void settleUndecidedAsTransferred();

  const std::vector<LoggedFile>& files() const { return files_; }
  // Lines that were neither a file nor its progress: errors, retries.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  void line(std::string_view text);
  void open(std::string_view name);
  void closeOpenFile();
  // One of lrzsz's reports on the open file.
  struct Report {
    std::uint64_t bytes = 0;
    std::optional<std::uint64_t> size;
    std::uint64_t rate = 0;
    std::optional<int> secondsLeft;
    bool closing = false;  // the file's last report: it is whole
  };
  static std::optional<Report> readReport(std::string_view text);
  void receivedLine(std::string_view numbers);
  void progressLine(const std::optional<Report>& report);
  void skippedName(std::string_view text, std::string_view name);
  void settle(FileOutcome outcome, std::string_view reason);
  void keepMessage(std::string_view text);

  ProgressHandler onProgress_;
  FileHandler onClosed_;
  FileHandler onOpened_;
  std::string partial_;
  std::vector<LoggedFile> files_;
  bool open_ = false;
  bool finished_ = false;      // the open file's closing report came
  bool outcomeKnown_ = false;  // the open file was skipped or refused
  std::function<int()> skipsHeard_;
  int skipsAtOpen_ = 0;  // skipsHeard_ when the open file began
  std::vector<std::string> messages_;
};

}  // namespace lorvex::transfer
