// Row 24: the sysop's status line (indicators and one of five information
// lines) and the caller's notice row.
#include "door/screen/status_line.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/screen/screen_output.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"

namespace lorvex {
namespace {

constexpr int kStatusRow = 24;
constexpr int kMinutesColumn = 43;
constexpr int kLastStatusColumn = 79;
constexpr std::size_t kCustomLineLength = 74;
constexpr std::string_view kMinutesAgo = " minute(s) ago";
constexpr long kMostThreeDigitMinutes = 999;

constexpr std::string_view kTitle = "         Lorvex 2.1";
constexpr std::string_view kCredit = "  -  split-screen chat door, written by the Lorvex team ";
static_assert(kTitle.size() == 19 && kCredit.size() == 56, "line 2 fills columns 5 to 79");

constexpr std::string_view kMonologueNotice = "@X0C Monologue mode    @X0FOnly the sysop can type at this moment";

struct Piece {
  bool high;
  std::string_view text;
};

// Line 0: the keys, columns 5 to 79.
constexpr Piece kKeyPieces[] = {
    {true, "^Q"}, {false, " Change chatter  "}, {true, "^T"},  {false, " Logging  "},
    {true, "^S"}, {false, " Switch  "},         {true, "^X"},  {false, " Xtra menu  "},
    {true, "^E"}, {false, " Eliza  "},          {true, "ESC"}, {false, " Quit "},
};

void normal(Door& door) { door.host.HostSetColor(door.config.StatNormalColor); }
void high(Door& door) { door.host.HostSetColor(door.config.StatHighColor); }

void blanks(Door& door, int count) {
  for (int i = 0; i < count; ++i) door.host.HostPutChar(' ');
}

void indicator(Door& door, std::uint8_t attribute, char letter) {
  door.host.HostSetColor(attribute);
  door.host.HostPutChar(static_cast<std::uint8_t>(letter));
}

void drawIndicators(Door& door) {
  const DoorConfig& config = door.config;
  const ChatState& chat = door.chat;
  door.host.HostGotoXY(1, kStatusRow);
  indicator(door, config.StatNormalColor, ' ');
  if (config.Logging != 0) {
    indicator(door, config.StatLoggingColor, 'L');
  } else {
    indicator(door, config.StatNormalColor, ' ');
  }
  if (chat.ElizaMode) {
    indicator(door, config.StatElizaColor, 'E');
  } else if (chat.MonologueMode) {
    indicator(door, config.StatMonologueColor, 'M');
  } else {
    indicator(door, config.StatNormalColor, ' ');
  }
  indicator(door, config.StatNormalColor, ' ');
}

void drawKeys(Door& door) {
  for (const Piece& piece : kKeyPieces) {
    door.host.HostSetColor(piece.high ? door.config.StatHighColor : door.config.StatNormalColor);
    door.host.HostPrintText(piece.text);
  }
}

// Whole minutes since the chat started, in signed 32-bit arithmetic, on the
// steady clock: a clock set back an hour does not make it "-60 minute(s) ago".
long chatMinutes(const Door& door) {
  const auto seconds = static_cast<std::int32_t>(door.env.steadySeconds() - door.chat.ChatStartSteady);
  return seconds / 60;
}

// What follows the length figure: " minute(s) ago" and blanks up to column
// 79, or 80 for a four-digit figure. A longer figure (a chat of a week) takes
// its columns from the blanks, so that the line never wraps onto row 25.
std::string minutesAgo(long minutes) {
  constexpr int kBlanks = 20;
  const int digitsBeyondFour = std::max(0, static_cast<int>(std::to_string(minutes).size()) - 4);
  return std::string(kMinutesAgo) + std::string(static_cast<std::size_t>(kBlanks - digitsBeyondFour), ' ');
}

void drawTimes(Door& door) {
  const std::tm start = door.env.localTime(door.chat.ChatStart);
  normal(door);
  door.host.HostPrint("               Chat started at ");
  high(door);
  door.host.HostPrint("%02d", start.tm_hour);
  normal(door);
  door.host.HostPutChar(':');
  high(door);
  door.host.HostPrint("%02d", start.tm_min);
  normal(door);
  door.host.HostPrint(", ");
  high(door);
  const long minutes = chatMinutes(door);
  door.host.HostPrint("%3ld", minutes);
  normal(door);
  door.host.HostPrintText(minutesAgo(minutes));
}

void drawTitle(Door& door) {
  high(door);
  door.host.HostPrintText(kTitle);
  normal(door);
  door.host.HostPrintText(kCredit);
}

// The field holds six digits: a machine with more free memory than that shows
// the most the field can, rather than push the line past column 80.
void drawMemory(Door& door) {
  constexpr unsigned long kMostShown = 999999;
  normal(door);
  door.host.HostPrint(" Memory available : ");
  high(door);
  door.host.HostPrint("%6lu", std::min<unsigned long>(door.host.HostMemoryFree(), kMostShown));
  normal(door);
  door.host.HostPrint(" bytes   NumAbbrevs = ");
  high(door);
  door.host.HostPrint("%3d", static_cast<int>(door.abbrevs.Pairs.size()));
  normal(door);
  door.host.HostPrint("   NumKeywords = ");
  high(door);
  door.host.HostPrint("%3d", static_cast<int>(door.eliza.Keywords.size()));
  normal(door);
  door.host.HostPrint("    ");
}

// Centred on column 40 with blanks around it up to column 79. The text is
// kept to the 74 characters its settings field holds, so that it never runs
// past column 80.
void drawCustom(Door& door) {
  std::string text = configText(door.config.CustomStatLine);
  text.resize(std::min(text.size(), kCustomLineLength));
  const int half = static_cast<int>(text.size()) / 2;
  normal(door);
  blanks(door, 35 - half);
  putGlyphs(door.host, text);
  blanks(door, 39 - half);
  door.host.HostGotoXY(kLastStatusColumn, kStatusRow);
  door.host.HostPutChar(' ');
}

void drawInformation(Door& door) {
  switch (door.chat.StatLineNumber) {
    case 0: drawKeys(door); break;
    case 1: drawTimes(door); break;
    case 2: drawTitle(door); break;
    case 3: drawMemory(door); break;
    case 4: drawCustom(door); break;
    default: break;  // out of range: the indicators only
  }
}

}  // namespace

void DrawCallerRow(Door& door) {
  door.host.HostLocalOutput(false);
  if (door.chat.MonologueMode) {
    door.host.HostGotoXY(12, kStatusRow);
    PrintColorCoded(door.host, kMonologueNotice);
  } else {
    door.host.HostGotoXY(1, kStatusRow);
    door.host.HostSetColor(15);
    door.host.HostClearToEol();
  }
  door.host.HostLocalOutput(true);
}

void ShowCallerNotice(Door& door, int column, std::string_view text) {
  Host& host = door.host;
  host.HostLocalOutput(false);
  // Over the monologue notice, the rest of it would show around the text.
  if (door.chat.MonologueMode) {
    host.HostGotoXY(1, kStatusRow);
    host.HostSetColor(15);
    host.HostClearToEol();
  }
  host.HostGotoXY(column, kStatusRow);
  PrintColorCoded(host, text);
  host.HostLocalOutput(true);
}

void DrawStatusLine(Door& door, bool alsoCaller) {
  door.host.HostRemoteOutput(false);
  drawIndicators(door);
  drawInformation(door);
  door.host.HostRemoteOutput(true);
  if (alsoCaller) DrawCallerRow(door);
  // With the whole chat screen drawn: a log that could not be written says so.
  if (alsoCaller) ShowPendingLogNotice(door);
  door.useLowerColor();
}

void refreshStatusMinutes(Door& door) {
  if (door.chat.StatLineNumber != 1 || door.chatter.ClockColumn == 0) return;
  door.host.HostRemoteOutput(false);
  door.host.HostGotoXY(kMinutesColumn, kStatusRow);
  door.useAttribute(door.config.StatHighColor);
  const long minutes = chatMinutes(door);
  door.host.HostPrint("%3ld", minutes);
  // A figure wider than its three columns has pushed the rest of the line
  // right: without it the figure runs into "minute(s)".
  if (minutes > kMostThreeDigitMinutes) {
    door.useAttribute(door.config.StatNormalColor);
    door.host.HostPrintText(minutesAgo(minutes));
  }
  door.host.HostRemoteOutput(true);
}

}  // namespace lorvex
