#include "bbshost/transfer/lrzsz_log.h"

#include <charconv>
#include <utility>

namespace lorvex::transfer {
namespace {

constexpr std::string_view kWaiting = "rz waiting to receive.";
constexpr std::string_view kSending = "Sending: ";
constexpr std::string_view kReceiving = "Receiving: ";
constexpr std::string_view kBytesSent = "Bytes Sent:";
constexpr std::string_view kBytesReceived = "Bytes received:";
constexpr std::string_view kSkippedName = "skipped: ";
// Longest line kept while waiting for its end: lrzsz's lines are short, a
// name is at most a ZMODEM header's worth.
constexpr std::size_t kMaxLine = 2048;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Reads a number after any blanks; empty when there is none.
std::optional<std::uint64_t> number(std::string_view& text) {
  text = trimmed(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool skip(std::string_view& text, std::string_view word) {
  text = trimmed(text);
  if (!startsWith(text, word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// "ETA mm:ss"
std::optional<int> secondsLeft(std::string_view text) {
  if (!skip(text, "ETA")) return std::nullopt;
  const auto minutes = number(text);
  if (!minutes || !skip(text, ":")) return std::nullopt;
  const auto seconds = number(text);
  if (!seconds || *minutes > 100'000) return std::nullopt;
  return static_cast<int>(*minutes * 60 + *seconds);
}

// lrzsz writes a message right after a report under way, on its line:
// "Bytes Sent: 832512/3000000   BPS:8784197  ETA 00:00  sz: skipped: PATH".
// The report, and what follows its ETA.
std::pair<std::string_view, std::string_view> splitAfterEta(std::string_view text) {
  const std::size_t eta = text.find("ETA ");
  if (eta == std::string_view::npos) return {text, {}};
  const std::size_t value = text.find_first_not_of(' ', eta + 4);
  const std::size_t end = value == std::string_view::npos ? value : text.find(' ', value);
  if (end == std::string_view::npos) return {text, {}};
  return {text.substr(0, end), text.substr(end)};
}

}  // namespace

LrzszLog::LrzszLog(ProgressHandler onProgress, FileHandler onClosed, FileHandler onOpened)
    : onProgress_(std::move(onProgress)), onClosed_(std::move(onClosed)), onOpened_(std::move(onOpened)) {}

void LrzszLog::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      line(partial_);
      partial_.clear();
    } else if (partial_.size() < kMaxLine) {
      partial_ += c;
    }
  }
}

void LrzszLog::finish() {
  line(partial_);
  partial_.clear();
  closeOpenFile();
}

void LrzszLog::line(std::string_view text) {
  text = trimmed(text);
  if (startsWith(text, kWaiting)) text = trimmed(text.substr(kWaiting.size()));
  if (text.empty()) return;
  if (startsWith(text, kSending)) return open(text.substr(kSending.size()));
  if (startsWith(text, kReceiving)) return open(text.substr(kReceiving.size()));
  if (startsWith(text, kBytesSent) || startsWith(text, kBytesReceived)) {
    const auto [report, after] = splitAfterEta(text);
    if (startsWith(report, kBytesSent)) progressLine(readReport(report.substr(kBytesSent.size())));
    if (startsWith(report, kBytesReceived)) receivedLine(report.substr(kBytesReceived.size()));
    return line(after);
  }
  if (open_ && contains(text, "Security Violation")) return settle(FileOutcome::refused, text);
  if (const std::size_t at = text.find(kSkippedName); at != std::string_view::npos) {
    return skippedName(text, text.substr(at + kSkippedName.size()));
  }
  if (open_ && text == "Skipped") return settle(FileOutcome::skipped, text);
  if (open_ && contains(text, "cannot open") && files_.back().reason.empty()) files_.back().reason = shownName(text);
  keepMessage(text);
}

void LrzszLog::open(std::string_view name) {
  closeOpenFile();
  files_.push_back(LoggedFile{std::string(name), FileOutcome::failed, 0, std::nullopt, {}});
  open_ = true;
  finished_ = false;
  outcomeKnown_ = false;
  skipsAtOpen_ = skipsHeard_ ? skipsHeard_() : 0;
  if (onOpened_) onOpened_(files_.back());
}

void LrzszLog::closeOpenFile() {
  if (!open_) return;
  LoggedFile& file = files_.back();
  if (!outcomeKnown_) {
    file.outcome = finished_ ? FileOutcome::transferred : FileOutcome::failed;
    file.undecided = !finished_;
  }
  open_ = false;
  if (onClosed_) onClosed_(file);
}

// " 1024/3000000   BPS:6607641  ETA 00:00" while under way. The closing
// report has blanks where the ETA stood (and from sz no total); an ETA that
// does not read as mm:ss (rz's for a file of unknown length: "ETA
// -357841254:56") is still one under way.
std::optional<LrzszLog::Report> LrzszLog::readReport(std::string_view text) {
  Report report;
  const auto bytes = number(text);
  if (!bytes) return std::nullopt;
  report.bytes = *bytes;
  if (skip(text, "/")) report.size = number(text);
  if (skip(text, "BPS:")) report.rate = number(text).value_or(0);
  report.closing = trimmed(text).empty();
  report.secondsLeft = secondsLeft(text);
  return report;
}

// rz gives every report its total after a '/'. A name rz can write in the
// staging directory holds no '/', so what a caller's file name (which may
// hold CR and LF) puts on a line of its own is never taken for rz's report.
void LrzszLog::receivedLine(std::string_view numbers) {
  const std::optional<Report> report = readReport(numbers);
  if (report && report->size) progressLine(report);
}

void LrzszLog::progressLine(const std::optional<Report>& report) {
  if (!open_ || !report) return;
  LoggedFile& file = files_.back();
  file.bytes = report->bytes;
  if (report->size) file.size = report->size;
  finished_ = report->closing;
  if (onProgress_)
    onProgress_(FileProgress{shownName(file.name), file.bytes, file.size, report->rate, report->secondsLeft});
  // Nothing follows a closing report about its file.
  if (finished_) closeOpenFile();
}

// "sz: skipped: PATH" after "Sending: NAME" (sz names the path it was
// given), and from rz "file exists, skipped: NAME" before it ever names the
// file as received.
void LrzszLog::skippedName(std::string_view text, std::string_view name) {
  const std::string_view base = name.substr(name.rfind('/') + 1);
  if (!open_ || (files_.back().name != name && files_.back().name != base)) open(name);
  if (skipsHeard_ && skipsHeard_() == skipsAtOpen_) {
    LoggedFile& file = files_.back();
    if (file.size) file.bytes = *file.size;
    finished_ = true;
    return;
  }
  settle(FileOutcome::skipped, text);
}

void LrzszLog::settleUndecidedAsTransferred() {
  for (LoggedFile& file : files_) {
    if (!file.undecided || !file.reason.empty()) continue;
    file.outcome = FileOutcome::transferred;
    file.undecided = false;
  }
}

void LrzszLog::settle(FileOutcome outcome, std::string_view reason) {
  LoggedFile& file = files_.back();
  if (outcomeKnown_) return;
  file.outcome = outcome;
  if (file.reason.empty()) file.reason = shownName(reason);
  outcomeKnown_ = true;
}

void LrzszLog::keepMessage(std::string_view text) {
  if (messages_.size() == kKeptMessages) messages_.erase(messages_.begin());
  messages_.push_back(shownName(text));
}

}  // namespace lorvex::transfer
