// ShowHelp: the help screen of the chat keys.
#include "ansi/cp437.h"
#include "door/chat/side_screens.h"
#include "door/screen/pause_pex.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"
#include "door/state/sysop_prompt.h"
#include "door/windows/chat_screen.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr std::string_view kIndent = "               ";

void printBanner(Host& host) {
  // The suffix on the last literal applies to the joined string, so both halves are converted to
  // CP437.
  const std::string rule =
      "@X08··──@X05──@X0D─────────@X05──@X08──·· ··──@X05──@X0D───────────────────────@X05──@X08──·· "
      "··──@X05──@X0D─────────@X05──@X08──··"_cp437;
  PrintColorCodedLine(host, rule);
  PrintColorCodedLine(host, "  ");
  PrintColorCodedLine(host, rule);
}

// In CP437 0xDC is the lower half block and 0xDF the upper one, so the two edges close in on the
// bar between them. At 79 characters they leave the last column of an 80-column screen free.
std::string boxTop() { return "@X0F" + std::string(79, '\xDC'); }
std::string boxBottom() { return "@X08" + std::string(79, '\xDF'); }

void printKeyLine(Host& host, std::string_view key, std::string_view what) {
  PrintColorCodedLine(host, std::string(kIndent) + "@X0BCTRL@X03-@X0B" + std::string(key) + " @X07: " +
                                std::string(what));
}

// The colour modes in mode order, the current one in white.
void printColorModeLine(Door& door) {
  // The order must match the numbers 0 to 3 that Ctrl-F steps ColorMode through.
  static constexpr const char* kModes[] = {"Normal", "FreakOut", "Fade", "MaftFade"};
  PrintColorCoded(door.host, std::string(kIndent) + "@X0BCTRL@X03-@X0BF @X07: Change ColorMode (");
  for (std::size_t mode = 0; mode < 4; ++mode) {
    // With ColorMode 2 only "Fade" turns white; the @X07 before the next comma, or before the
    // closing bracket after the last name, brings the grey back.
    if (mode == door.chat.ColorMode) door.host.HostSetColor(0x0F);
    door.host.HostPrint("%s", kModes[mode]);
    if (mode < 3) PrintColorCoded(door.host, "@X07, ");
  }
  PrintColorCodedLine(door.host, "@X07)");
}

// While it shows, the sysop's arrows and Alt-J leave it alone.
void showHelpScreen(Door& door) {
  Host& host = door.host;
  LogLine(door, "≡ Viewing help ≡"_cp437);
  // Holds until this function returns, so it also covers the pause at the end.
  const FullScreenDisplay shown(door);
  host.HostPrint("\a\f");
  printBanner(host);
  PrintColorCodedLine(host, boxTop());
  PrintColorCodedLine(host, "@X70                           Special keys during chat                            ");
  PrintColorCodedLine(host, boxBottom());
  printKeyLine(host, "O", "This help screen");
  printKeyLine(host, "R", "Redraw screen");
  printKeyLine(host, "W", "Clear your window");
  printColorModeLine(door);
  printKeyLine(host, "P", "Change Fade Palette");
  printKeyLine(host, "L", "List Abbreviations");
  printKeyLine(host, "A", "Switch to alternate character set");
  PrintColorCodedLine(host, boxTop());
  PrintColorCodedLine(host, "@X70" + std::string(79, ' '));
  PrintColorCodedLine(host, boxBottom());
  host.HostPrint("\n");
  RunPausePex(door);
}

}  // namespace

// The screen is shown in a function of its own so that its FullScreenDisplay has ended before the
// chat is drawn again.
void ShowHelp(Door& door) {
  showHelpScreen(door);
  door.useLowerColor();
  RedrawChatScreen(door);
}

}  // namespace lorvex
