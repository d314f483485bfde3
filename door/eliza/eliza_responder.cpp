#include <cstdint>
#include <string>
#include <vector>

#include "door/eliza/eliza.h"
#include "door/eliza/eliza_macros.h"
#include "door/state/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

constexpr std::uint32_t kCorrectionPause = 300;
constexpr unsigned kFirstWrongChar = 33;  // "!"
constexpr unsigned kWrongChars = 90;      // "!" to "z"

unsigned nextRandom(Door& door) { return static_cast<unsigned>(door.random()); }

// A rate of 0 would divide by zero: it means no pause at all.
void pauseBeforeCharacter(Door& door) {
  const unsigned rate = door.config.ElizaTypeRate;
  if (rate == 0) return;
  door.host.HostDelay(nextRandom(door) % rate);
}

// A rate of 0 would divide by zero: it means no typing errors.
bool mistypes(Door& door) {
  const unsigned rate = door.config.ElizaErrorRate;
  return rate != 0 && nextRandom(door) % rate == 1;
}

void typeCharacter(Door& door, std::uint8_t ch) {
  if (mistypes(door)) {
    TypeChar(door, static_cast<std::uint8_t>(kFirstWrongChar + nextRandom(door) % kWrongChars));
    door.host.HostDelay(kCorrectionPause);
    TypeBackspace(door);
  }
  TypeChar(door, ch);
}

// Macro texts come from the caller's record and are typed as they stand: a
// "~" in them is no macro, so a name holding "~n" cannot recurse forever.
enum class Macros { kExpand, kLiteral };

void typeText(Door& door, std::string_view text, Macros macros) {
  cursorBack(door);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    pauseBeforeCharacter(door);
    door.windows.Retyping = false;
    if (ch == ' ') {
      TypeSpace(door);
    } else if (ch == '|') {
      TypeEnter(door);
    } else if (ch == '~' && macros == Macros::kExpand) {
      if (++i < text.size()) typeText(door, elizaMacroText(door, text[i]), Macros::kLiteral);
    } else if (ch < ' ') {
      TypeSpace(door);  // a control character in a keyword file is typed as a space
    } else {
      typeCharacter(door, ch);
    }
  }
}

void upperAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// One of the replies at random; an empty list leaves Eliza silent.
void typeOneOf(Door& door, const std::vector<std::string>& replies) {
  if (replies.empty()) return;
  ElizaTypeText(door, replies[nextRandom(door) % replies.size()]);
}

bool contains(const std::string& line, const std::string& keyword) {
  return line.find(keyword) != std::string::npos;
}

}  // namespace

void ElizaTypeText(Door& door, std::string_view text) { typeText(door, text, Macros::kExpand); }

void ElizaAnswer(Door& door, std::string line) {
  door.windows.CurrentWindow = 0;
  upperAscii(line);
  const ElizaTables& tables = door.eliza;
  if (contains(line, tables.FarewellKeyword)) {
    ElizaTypeText(door, tables.FarewellReply);
    door.chat.QuitFlag = true;
    return;
  }
  if (line == "  ") {
    ElizaTypeText(door, "|");
    return;
  }
  for (const KeywordEntry& entry : tables.Keywords) {
    if (contains(line, entry.Keyword)) {
      typeOneOf(door, entry.Replies);
      return;
    }
  }
  typeOneOf(door, tables.DefaultReplies);
}

}  // namespace lorvex
