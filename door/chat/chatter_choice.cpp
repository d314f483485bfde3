#include "door/chat/chatter_choice.h"

#include <cstdlib>
#include <fstream>

#include "ansi/cp437.h"
#include "chatter/chatter_format.h"
#include "door/chat/side_screens.h"
#include "door/screen/chatter_def.h"
#include "door/screen/screen_output.h"
#include "door/screen/status_line.h"
#include "door/state/chat_log.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"
#include "door/state/line_end.h"
#include "door/state/status_notice.h"
#include "door/state/sysop_prompt.h"
#include "door/windows/chat_screen.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

constexpr int kAnswerLength = 2;
constexpr std::size_t kDescriptionLength = 39;
constexpr std::size_t kDescriptionColumn = 40;

// A random chatter; with no chatters configured there is nothing to draw
// from, and the default stands.
std::uint8_t randomChatter(Door& door) {
  const int count = door.config.NumChatters;
  if (count == 0) return door.config.DefaultChatter;
  return static_cast<std::uint8_t>(door.random() % count + 1);
}

std::uint8_t chatterFromNumber(const Door& door, const std::string& answer) {
  const auto number = static_cast<std::uint8_t>(std::atoi(answer.c_str()) & 0xFF);
  if (number < 1 || number > door.config.NumChatters) return door.config.DefaultChatter;
  return number;
}

void evaluateAnswer(Door& door, const std::string& answer) {
  if (answer.empty()) {
    door.chat.ChatterNumber = door.config.DefaultChatter;
  } else if (answer[0] == 'R') {
    door.chat.ChatterNumber = randomChatter(door);
  } else if (answer[0] == 'L') {
    ChooseChatter(door);
  } else {
    door.chat.ChatterNumber = chatterFromNumber(door, answer);
  }
}

void printPrompt(Door& door) {
  PrintColorCoded(door.host, "@X0F   Enter chatter number @X07(@X0B1@X07-@X0B");
  door.host.HostPrint("%d", door.config.NumChatters);
  PrintColorCoded(door.host, ", R @X07= Random, @X0BL @X07= List, @X0BENTER @X07= Default@X07) @X0F: @X0E");
}

// The description line of the chatter's definition file, cut to the list's column.
std::string description(const Door& door, int number) {
  std::ifstream file(chatterFilePath(door, number, ".CFG"), std::ios::binary);
  if (!file) return " * CONFIG FILE MISSING *";
  std::string line;
  for (std::size_t i = 0; i < kDescriptionLine && std::getline(file, line); ++i) {
  }
  if (!file) line.clear();
  CutAtLineEnd(line);
  return line.substr(0, kDescriptionLength);
}

void listChatters(Door& door) {
  Host& host = door.host;
  PrintColorCodedLine(host, "@X1E   #   Description                               @X09");
  host.HostListLine();
  host.HostPrintText("┌────┬──────────────────────────────────────────┐\n"_cp437);
  host.HostListLine();
  for (int number = 1; number <= door.config.NumChatters; ++number) {
    host.HostPrintText("\x04│ \x06"_cp437);
    host.HostPrint("%2d", number);
    host.HostPrintText(" \x04│ \x07"_cp437);
    // As glyphs: a control byte in a description never clears the list or
    // waits for Enter.
    const std::string text = description(door, number);
    putGlyphs(host, text + std::string(kDescriptionColumn - text.size(), ' '));
    host.HostPrintText(" \x04│\n"_cp437);
    if (!host.HostListLine()) break;
    host.HostRemoteOutput(false);
  }
  host.HostPrintText("\x04└────┴──────────────────────────────────────────┘\n"_cp437);
}

}  // namespace

std::uint8_t startUpChatter(Door& door) {
  if (door.config.RandomChatter != 0) return randomChatter(door);
  return door.config.DefaultChatter;
}

void ChangeChatter(Door& door) {
  Host& host = door.host;
  ShowCallerNotice(door, 30, "@X0FP@X07lease wait a moment...");

  const std::uint8_t previous = door.chat.ChatterNumber;
  {
    const SysopPrompt open(door);
    host.HostRemoteOutput(false);
    host.HostGotoXY(1, 24);
    host.HostSetColor(7);
    host.HostClearToEol();
    host.HostGotoXY(1, 24);
    printPrompt(door);
    std::string answer;
    EditField(door, 73, 24, answer, kAnswerLength, 0x1E, true);
    evaluateAnswer(door, answer);
  }
  host.HostRemoteOutput(true);

  // The new screen starts with empty windows: what was typed on their
  // unfinished rows goes to the log first.
  LogUnfinishedRows(door);
  const std::string wanted = std::to_string(door.chat.ChatterNumber);
  // A chatter whose definition cannot be read keeps the one on screen, so the
  // picture never disagrees with the windows drawn on it.
  const bool loaded = LoadChatterDef(door, door.chat.ChatterNumber);
  if (loaded) {
    LogLine(door, "≡ Changing chatter to #"_cp437 + wanted + " \xF0");
  } else {
    door.chat.ChatterNumber = previous;
    LogLine(door, "≡ Chatter #"_cp437 + wanted + " cannot be read (LORVEX" + wanted + ".CFG) : #" +
                      std::to_string(previous) + " stays \xF0");
  }
  DrawChatScreen(door);
  // The sysop asked for another chatter and sees the same one: the reason.
  if (!loaded)
    ShowStatusNotice(door, "LORVEX" + wanted + ".CFG cannot be read - chatter #" + std::to_string(previous) + " stays");
}

void ChooseChatter(Door& door) {
  Host& host = door.host;
  host.HostRemoteOutput(false);
  host.HostPrint("\a\f");
  host.HostListStart();
  listChatters(door);
  printPrompt(door);
  const std::string answer = host.HostInputLine(kAnswerLength, 2);
  evaluateAnswer(door, answer);
  host.HostRemoteOutput(true);
  door.useLowerColor();
}

}  // namespace lorvex
