// lrzsz's messages on any bytes (they carry the names the caller chose):
// no crash; the same files, outcomes and messages however the stream is cut;
// every name and reason shown, and every message kept, is at most 255
// characters without a control character; at most 16 messages are kept;
// each file is reported closed once, after which it has an outcome, and a
// file left undecided counts as failed until the program's good end settles
// it as transferred.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bbshost/transfer/lrzsz_log.h"

namespace {

using lorvex::transfer::FileOutcome;
using lorvex::transfer::LoggedFile;
using lorvex::transfer::LrzszLog;

constexpr std::array<std::size_t, 6> kPieceSizes = {1, 2, 7, 33, 512, 65536};

void check(bool property) {
  if (!property) std::abort();
}

bool shownClean(const std::string& text) {
  if (text.size() > lorvex::transfer::kShownNameLength) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

struct Reading {
  std::vector<LoggedFile> files;
  std::vector<std::string> messages;
  std::size_t closed = 0;
};

bool sameFile(const LoggedFile& a, const LoggedFile& b) {
  return a.name == b.name && a.outcome == b.outcome && a.bytes == b.bytes && a.size == b.size &&
         a.reason == b.reason && a.undecided == b.undecided;
}

bool sameReading(const Reading& a, const Reading& b) {
  if (a.files.size() != b.files.size() || a.messages != b.messages || a.closed != b.closed) return false;
  for (std::size_t i = 0; i < a.files.size(); ++i) {
    if (!sameFile(a.files[i], b.files[i])) return false;
  }
  return true;
}

Reading read(std::string_view stream, std::size_t pieceSize) {
  Reading reading;
  LrzszLog log(
      [](const lorvex::transfer::FileProgress& progress) { check(shownClean(progress.name)); },
      [&reading](const LoggedFile& file) {
        ++reading.closed;
        check(!file.undecided || file.outcome == FileOutcome::failed);
      });
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    log.feed(stream.substr(at, pieceSize));
    check(log.messages().size() <= lorvex::transfer::kKeptMessages);
  }
  log.finish();
  reading.files = log.files();
  reading.messages = log.messages();
  return reading;
}

void checkReading(const Reading& reading) {
  check(reading.closed == reading.files.size());
  check(reading.messages.size() <= lorvex::transfer::kKeptMessages);
  for (const std::string& message : reading.messages) check(shownClean(message) && !message.empty());
  for (const LoggedFile& file : reading.files) {
    check(shownClean(file.reason));
    check(!file.undecided || file.outcome == FileOutcome::failed);
    check(file.name.find_first_of("\r\n") == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceSize = kPieceSizes[data[0] % kPieceSizes.size()];
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Reading whole = read(stream, stream.size() + 1);
  checkReading(whole);
  check(sameReading(read(stream, pieceSize), whole));

  LrzszLog log(nullptr, nullptr);
  log.feed(stream);
  log.finish();
  log.settleUndecidedAsTransferred();
  for (std::size_t i = 0; i < log.files().size(); ++i) {
    const LoggedFile& settled = log.files()[i];
    const LoggedFile& before = whole.files[i];
    if (before.undecided && before.reason.empty()) {
      check(!settled.undecided && settled.outcome == FileOutcome::transferred);
    } else {
      check(sameFile(settled, before));
    }
  }
  return 0;
}
