// Ctrl-L: every abbreviation in a framed list, then adding one.
#include <algorithm>
#include <string>
#include <string_view>

#include "ansi/cp437.h"
#include "door/abbrev/abbreviation_file.h"
#include "door/abbrev/abbreviation_saving.h"
#include "door/abbrev/abbreviations.h"
#include "door/screen/pause_pex.h"
#include "door/screen/screen_output.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"
#include "door/state/line_end.h"
#include "door/state/sysop_prompt.h"
#include "door/state/terminal_safe_text.h"
#include "door/windows/chat_screen.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr bool kDefaultNo = false;
constexpr int kFreeText = 0;
constexpr std::size_t kShortColumn = 15;
constexpr std::size_t kExpansionColumn = 40;

// A text padded to its column, longer ones whole, as "%-*s" would print it.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// The pair's texts go as glyphs: a tab or form feed written into the file
// must not stop the list to wait for Enter or clear it.
void listPair(Host& host, const Abbreviation& pair) {
  host.HostPrintText("\x04\xB3 \x06");
  putGlyphs(host, padded(pair.Short, kShortColumn));
  host.HostPrintText(" \x04\xB3 \x07");
  putGlyphs(host, padded(pair.Expansion, kExpansionColumn));
  host.HostPrintText(" \x04\xB3\n");
}

void listAbbreviations(Door& door) {
  Host& host = door.host;
  host.HostPrint("\a\f");
  host.HostListStart();
  PrintColorCoded(host, "@X1E  Abbreviation      Expanded to                               ");
  host.HostPrintText("\n\x04┌─────────────────┬──────────────────────────────────────────┐\n"_cp437);
  host.HostListLine();
  host.HostListLine();
  for (const Abbreviation& pair : door.abbrevs.Pairs) {
    listPair(host, pair);
    if (!host.HostListLine()) break;
  }
  host.HostPrintText("\x04└─────────────────┴──────────────────────────────────────────┘\n"_cp437);
  host.HostPrint("\n");
}

bool mayAdd(Door& door) {
  return door.host.HostUser().SecurityLevel >= door.config.AddAbbrevLevel &&
         door.abbrevs.Pairs.size() < kMaxAddedAbbrevs;
}

// The end mark as an abbreviation would end the file there on the next
// start and lose every pair after it; it is refused as a duplicate is.
bool refused(const Door& door, const std::string& text) {
  return isAbbrevEndMark(text) || findAbbreviation(door.abbrevs, text) != nullptr;
}

// A word ends at a blank and holds no control character, so an abbreviation
// holding one would never be typed as a word and never expand.
bool isOneWord(const std::string& text) {
  return std::ranges::none_of(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

constexpr std::string_view kDuplicateNotice = "@X04─@X0C─ @X0FD@X07uplicate @X0C─@X04─";
constexpr std::string_view kNotOneWordNotice =
    "@X04─@X0C─ @X0FN@X07o blanks: an abbreviation is one word @X0C─@X04─";
constexpr std::string_view kNotSavedNotice =
    "@X04─@X0C─ @X0FL@X07ORVEX.ABV cannot be written: kept for this chat only @X0C─@X04─";

// A notice under the answers, read during the pause.
void showNotice(Door& door, std::string_view notice) {
  door.host.HostPrint("\n\n");
  PrintColorCodedLine(door.host, ansi::utf8ToCp437(notice));
  door.host.HostPrint("\n");
  RunPausePex(door);
}

// The new pair is kept for this chat even when the file cannot be rewritten.
void addPair(Door& door, const Abbreviation& pair) {
  const AddResult result = addToAbbreviationFile(abbreviationFilePath(door), pair, door.abbrevs);
  if (result == AddResult::kDuplicate) return showNotice(door, kDuplicateNotice);
  LogLine(door, "≡ Adding abbreviation '"_cp437 + pair.Short + "' -> '" + pair.Expansion + "' ≡"_cp437);
  if (result == AddResult::kNotSaved) showNotice(door, kNotSavedNotice);
}

void offerToAdd(Door& door) {
  Host& host = door.host;
  PrintColorCoded(host, "@X0FA@X07dd @X0Fa@X07n @X0Fa@X07bbreviation @X0F? ");
  if (!host.HostAskYesNo(kDefaultNo)) return;
  host.HostPrint("\n\n");
  PrintColorCoded(host, "@X0FA@X07bbreviation @X0F : @X0E");
  std::string abbreviation = host.HostInputLine(static_cast<int>(kAddedShortLength), kFreeText);
  // A line end typed into a pair would split it in the file and shift every later pair.
  CutAtLineEnd(abbreviation);
  abbreviation = withoutTerminalControls(abbreviation);
  if (abbreviation.empty()) return;
  if (!isOneWord(abbreviation)) return showNotice(door, kNotOneWordNotice);
  if (refused(door, abbreviation)) return showNotice(door, kDuplicateNotice);
  host.HostPrint("\n\n");
  PrintColorCoded(host, "@X0FE@X07xpand @X0Ft@X07o @X0F: @X0E");
  std::string expansion = host.HostInputLine(static_cast<int>(kAbbrevLineLength), kFreeText);
  CutAtLineEnd(expansion);
  expansion = withoutTerminalControls(expansion);
  if (expansion.empty()) return;
  if (isAbbrevEndMark(expansion)) return showNotice(door, kDuplicateNotice);
  addPair(door, {std::move(abbreviation), std::move(expansion)});
}

}  // namespace

void AbbreviationScreen(Door& door) {
  LogLine(door, "≡ Listing abbreviations ≡"_cp437);
  {
    const FullScreenDisplay shown(door);
    listAbbreviations(door);
    if (mayAdd(door)) {
      offerToAdd(door);
    } else {
      RunPausePex(door);
    }
  }
  door.useLowerColor();
  RedrawChatScreen(door);
}

}  // namespace lorvex
