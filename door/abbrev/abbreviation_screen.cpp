// Ctrl-L: every abbreviation in a framed list, then adding one.
#include <string>

#include "ansi/cp437.h"
#include "door/abbrev/abbreviation_file.h"
#include "door/abbrev/abbreviations.h"
#include "door/screen/pause_pex.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"
#include "door/state/line_end.h"
#include "door/state/replace_file.h"
#include "door/windows/chat_screen.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr bool kDefaultNo = false;
constexpr int kFreeText = 0;

void listAbbreviations(Door& door) {
  Host& host = door.host;
  host.HostPrint("\a\f");
  host.HostListStart();
  PrintColorCoded(host, "@X1E  Abbreviation      Expanded to                               ");
  host.HostPrintText("\n\x04┌─────────────────┬──────────────────────────────────────────┐\n"_cp437);
  host.HostListLine();
  host.HostListLine();
  for (const Abbreviation& pair : door.abbrevs.Pairs) {
    host.HostPrint("\x04\xB3 \x06%-15s \x04\xB3 \x07%-40s \x04\xB3\n", pair.Short.c_str(), pair.Expansion.c_str());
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
  return text == kAbbrevEndMark || findAbbreviation(door.abbrevs, text) != nullptr;
}

void showDuplicate(Door& door) {
  door.host.HostPrint("\n\n");
  PrintColorCodedLine(door.host, "@X04─@X0C─ @X0FD@X07uplicate @X0C─@X04─"_cp437);
  door.host.HostPrint("\n");
  RunPausePex(door);
}

// The new pair is kept for this chat even when the file cannot be rewritten.
void addPair(Door& door, Abbreviation pair) {
  LogLine(door, "≡ Adding abbreviation '"_cp437 + pair.Short + "' -> '" + pair.Expansion + "' ≡"_cp437);
  door.abbrevs.Pairs.push_back(std::move(pair));
  replaceFile(abbreviationFilePath(door), abbreviationFileText(door.abbrevs));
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
  if (abbreviation.empty()) return;
  if (refused(door, abbreviation)) return showDuplicate(door);
  host.HostPrint("\n\n");
  PrintColorCoded(host, "@X0FE@X07xpand @X0Ft@X07o @X0F: @X0E");
  std::string expansion = host.HostInputLine(static_cast<int>(kAbbrevLineLength), kFreeText);
  CutAtLineEnd(expansion);
  if (expansion.empty()) return;
  if (expansion == kAbbrevEndMark) return showDuplicate(door);
  addPair(door, {std::move(abbreviation), std::move(expansion)});
}

}  // namespace

void AbbreviationScreen(Door& door) {
  LogLine(door, "≡ Listing abbreviations ≡"_cp437);
  listAbbreviations(door);
  if (mayAdd(door)) {
    offerToAdd(door);
  } else {
    RunPausePex(door);
  }
  door.useLowerColor();
  RedrawChatScreen(door);
}

}  // namespace lorvex
