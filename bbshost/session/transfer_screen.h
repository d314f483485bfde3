// The sysop's screen during menu functions 32 and 33: the prompt, each
// file's progress as lrzsz reports it, and how each file ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/session/input_pump.h"
#include "bbshost/session/terminal_side.h"
#include "bbshost/transfer/progress_sink.h"

namespace lorvex::bbshost {

// "every.bin  12,345 of 67,890 bytes (18%)  3,400 bytes/s  0:12 left", the
// rate in KB/s from 10 KB/s up.
std::string progressText(const transfer::FileProgress& file);
// "every.bin: sent, 67,890 bytes" / "old.txt: skipped (the caller has it)"
std::string resultText(const transfer::FileResult& file, bool sending);

// Draws on the sysop's side only, in its own colours. Progress is redrawn
// in place, at most a few times a second. The sysop cancels with ESC or
// Ctrl-X; a signal that ends the host, or the sysop's terminal gone, cancels
// too.
class TransferScreen final : public transfer::ProgressSink {
 public:
  TransferScreen(TerminalSide& sysop, InputPump& pump, bool sending);

  // Clears the sysop's screen and puts the title on the first row.
  void open(std::string_view title);
  // A line below the last one.
  void line(std::string_view text, std::uint8_t attribute = kTextAttribute);
  // Starts a line for the sysop to type on.
  void prompt(std::string_view text);
  void type(std::uint8_t glyph);
  void rubOut();
  // Sends what changed to the sysop's terminal.
  void show() { sysop_.flush(); }

  void progress(const transfer::FileProgress& file) override;
  void fileDone(const transfer::FileResult& file) override;
  std::vector<int> wakeDescriptors() const override;
  bool cancelRequested() override;

  static constexpr std::uint8_t kTextAttribute = 0x07;
  static constexpr std::uint8_t kTitleAttribute = 0x1F;
  static constexpr std::uint8_t kInputAttribute = 0x0E;
  static constexpr std::uint8_t kWarningAttribute = 0x0C;

 private:
  void write(std::string_view text, std::uint8_t attribute);
  void newLine();
  void drawProgressRow(const std::string& text);

  TerminalSide& sysop_;
  InputPump& pump_;
  bool sending_;
  std::optional<int> progressRow_;  // the row the progress shows on
  std::string progressName_;
  std::optional<SessionClock::TimePoint> lastDrawn_;
};

}  // namespace lorvex::bbshost
