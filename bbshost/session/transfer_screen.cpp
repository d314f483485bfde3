/*
 * Words a file transfer's progress and results and paints them on the sysop's side, while watching
 * the sysop's keys for a cancel. The screen is opened first, then filled with lines and perhaps a
 * prompt; during the transfer, progress redraws one row in place and fileDone replaces it with the
 * result. Drawing only changes the grid: progress and fileDone send it themselves, while after
 * line, prompt, type or rubOut the user of the class has to call show.
 */
#include "bbshost/session/transfer_screen.h"

#include <chrono>

#include "ansi/cp437.h"
#include "ansi/pc_keys.h"

namespace lorvex::bbshost {
namespace {

using transfer::FileOutcome;

// lrzsz reports many times a second; the sysop's terminal gets at most this many redraws.
constexpr std::chrono::milliseconds kRedrawEvery{250};
constexpr int kKeyCtrlX = 24;
constexpr std::uint64_t kKilobyte = 1024;

std::string grouped(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets them
    // before the 2 and the 5. The test for the first digit keeps 123456 from starting with one.
    if (i != 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// Minutes aren't carried into hours: 65 gives "1:05" and 3725 gives "62:05".
std::string minutesAndSeconds(int seconds) {
  const int rest = seconds % 60;
  return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace

std::string progressText(const transfer::FileProgress& file) {
  std::string text = file.name + "  " + grouped(file.bytes);
  // A sender that gives no length is reported as size 0: the total is unknown.
  if (file.size && *file.size >= file.bytes) {
    text += " of " + grouped(*file.size) + " bytes";
    // An empty file has no percentage, which would divide by zero. The division rounds down:
    // 12,345 of 67,890 is 18%.
    if (*file.size > 0) text += " (" + std::to_string(file.bytes * 100 / *file.size) + "%)";
  } else {
    text += " bytes";
  }
  // The switch is at 10,240 bytes a second: 10,239 shows as "10,239 bytes/s", 10,240 as "10 KB/s".
  // A rate of zero is left out.
  if (file.bytesPerSecond >= kKilobyte * 10) {
    text += "  " + grouped(file.bytesPerSecond / kKilobyte) + " KB/s";
  } else if (file.bytesPerSecond > 0) {
    text += "  " + grouped(file.bytesPerSecond) + " bytes/s";
  }
  if (file.secondsLeft) text += "  " + minutesAndSeconds(*file.secondsLeft) + " left";
  return text;
}

std::string resultText(const transfer::FileResult& file, bool sending) {
  std::string text = file.name + ": ";
  switch (file.outcome) {
    // Returns at once, so a reason is only shown for a file that didn't get across.
    case FileOutcome::transferred: return text + (sending ? "sent, " : "received, ") + grouped(file.bytes) + " bytes";
    case FileOutcome::skipped: text += "skipped"; break;
    case FileOutcome::refused: text += "refused"; break;
    case FileOutcome::failed: text += "failed"; break;
  }
  return file.reason.empty() ? text : text + " (" + file.reason + ")";
}

TransferScreen::TransferScreen(TerminalSide& sysop, InputPump& pump, bool sending)
    : sysop_(sysop), pump_(pump), sending_(sending) {}

void TransferScreen::open(std::string_view title) {
  ansi::CellGrid& grid = sysop_.paint();
  grid.setAttribute(kTextAttribute);
  grid.clear();
  grid.setAttribute(kTitleAttribute);
  // Colours the whole row before the title is written over it, so the bar runs on past the text.
  grid.clearToEndOfLine();
  write(" ", kTitleAttribute);
  write(title, kTitleAttribute);
  newLine();
  newLine();
}

// Takes the bytes as code page 437 glyphs, so UTF-8 text has to be converted before it gets here.
// The attribute stays set on the grid afterwards.
void TransferScreen::write(std::string_view text, std::uint8_t attribute) {
  ansi::CellGrid& grid = sysop_.paint();
  grid.setAttribute(attribute);
  for (const char c : text) grid.put(static_cast<std::uint8_t>(c));
}

void TransferScreen::newLine() {
  ansi::CellGrid& grid = sysop_.paint();
  grid.setAttribute(kTextAttribute);
  grid.carriageReturn();
  grid.lineFeed();
}

// Lines hold file names and paths, which are UTF-8 on this system; the
// screen is code page 437.
void TransferScreen::line(std::string_view text, std::uint8_t attribute) {
  // Converted before it is cut, so that the limit counts glyphs and not UTF-8 bytes. Staying one
  // column short of the width keeps a long path from running into the next row.
  write(std::string_view(ansi::utf8ToCp437(text, '?')).substr(0, ansi::kColumns - 1), attribute);
  newLine();
}

void TransferScreen::prompt(std::string_view text) {
  write(text, kTextAttribute);
  sysop_.paint().setAttribute(kInputAttribute);
}

void TransferScreen::type(std::uint8_t glyph) { write(std::string(1, static_cast<char>(glyph)), kInputAttribute); }

void TransferScreen::rubOut() {
  ansi::CellGrid& grid = sysop_.paint();
  grid.backspace();
  grid.put(' ');
  grid.backspace();
}

void TransferScreen::drawProgressRow(const std::string& text) {
  ansi::CellGrid& grid = sysop_.paint();
  // The first draw fixes the row where the cursor stands; later ones come back to it until
  // fileDone lets it go.
  if (!progressRow_) progressRow_ = grid.cursorRow();
  grid.moveTo(1, *progressRow_);
  grid.setAttribute(kTextAttribute);
  grid.clearToEndOfLine();
  write(std::string_view(ansi::utf8ToCp437(text, '?')).substr(0, ansi::kColumns - 1), kTextAttribute);
}

void TransferScreen::progress(const transfer::FileProgress& file) {
  const auto now = pump_.clock().now();
  const bool done = file.size && file.bytes >= *file.size;
  // A new name or a file that has reached its size is drawn at once, so the delay can't swallow
  // the last state. Otherwise a report 100 ms after the last draw is dropped, and one 250 ms after
  // it is drawn.
  if (file.name == progressName_ && !done && lastDrawn_ && now - *lastDrawn_ < kRedrawEvery) return;
  progressName_ = file.name;
  lastDrawn_ = now;
  drawProgressRow((sending_ ? "Sending " : "Receiving ") + progressText(file));
  show();
}

void TransferScreen::fileDone(const transfer::FileResult& file) {
  const std::uint8_t attribute = file.outcome == FileOutcome::transferred ? kTextAttribute : kWarningAttribute;
  if (progressRow_) {
    ansi::CellGrid& grid = sysop_.paint();
    grid.moveTo(1, *progressRow_);
    grid.setAttribute(kTextAttribute);
    grid.clearToEndOfLine();
    progressRow_.reset();
  }
  // Forgotten so that the next file is drawn at once even if it has the same name.
  progressName_.clear();
  line(resultText(file, sending_), attribute);
  show();
}

std::vector<int> TransferScreen::wakeDescriptors() const { return pump_.sysopDescriptors(); }

// Keys other than ESC and Ctrl-X that were typed during the transfer are read here and dropped.
// Any ending of the session counts as a cancel too, so the caller of this method has to look at
// pump_.ending() to tell the two apart.
bool TransferScreen::cancelRequested() {
  std::vector<int> keys;
  pump_.pollSysop(keys);
  for (const int key : keys) {
    if (key == ansi::kKeyEscape || key == kKeyCtrlX) return true;
  }
  return pump_.ending() != Ending::none;
}

}  // namespace lorvex::bbshost
