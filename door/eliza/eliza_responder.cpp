#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "door/eliza/eliza.h"
#include "door/eliza/eliza_file.h"
#include "door/eliza/eliza_macros.h"
#include "door/eliza/reflection.h"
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

// Macro texts come from the caller's record and the caller's line and are
// typed as they stand: a "~" in them is no macro (a name holding "~n" cannot
// recurse forever) and a "|" no Enter.
enum class Macros { kExpand, kLiteral };

void typeText(Door& door, std::string_view text, Macros macros, std::string_view reflection) {
  cursorBack(door);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    pauseBeforeCharacter(door);
    door.windows.Retyping = false;
    if (ch == ' ') {
      TypeSpace(door);
    } else if (ch == '|' && macros == Macros::kExpand) {
      TypeEnter(door);
    } else if (ch == '~' && macros == Macros::kExpand) {
      if (++i < text.size()) {
        typeText(door, elizaMacroText(door, text[i], reflection), Macros::kLiteral, {});
      }
    } else if (ch == '\t' || (ch < ' ' && macros == Macros::kLiteral)) {
      // A tab is a blank; so is a control byte in a host's text (a line end
      // in the BBS name would split the row in the log).
      TypeSpace(door);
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

// Whether every macro of the reply has a text: the caller's city, say, is
// often not known, and "How's the weather in  these days?" reads badly.
bool isComplete(Door& door, std::string_view reply, std::string_view reflection) {
  for (std::size_t i = reply.find('~'); i != std::string_view::npos && i + 1 < reply.size();
       i = reply.find('~', i + 2)) {
    const char letter = reply[i + 1];
    if (namesMacro(letter) && elizaMacroText(door, letter, reflection).empty()) return false;
  }
  return true;
}

std::vector<const std::string*> completeReplies(Door& door, const std::vector<std::string>& replies,
                                                std::string_view reflection) {
  std::vector<const std::string*> complete;
  for (const std::string& reply : replies) {
    if (isComplete(door, reply, reflection)) complete.push_back(&reply);
  }
  return complete;
}

void typeReply(Door& door, std::string_view reply, std::string_view reflection) {
  typeText(door, reply, Macros::kExpand, reflection);
}

// One of the replies at random, among those with a text for every macro.
// False when each of them lacks one; an empty list leaves Eliza silent.
bool typeCompleteOne(Door& door, const std::vector<std::string>& replies, std::string_view reflection) {
  if (replies.empty()) return true;
  const auto complete = completeReplies(door, replies, reflection);
  if (complete.empty()) return false;
  typeReply(door, *complete[nextRandom(door) % complete.size()], reflection);
  return true;
}

// The last resort: when every reply lacks a text, one of them is typed with
// the hole, since an answer with a gap reads better than none.
void typeOneOf(Door& door, const std::vector<std::string>& replies, std::string_view reflection) {
  if (typeCompleteOne(door, replies, reflection)) return;
  typeReply(door, replies[nextRandom(door) % replies.size()], reflection);
}

// What the caller said after the keyword, for "~r".
std::string reflectionAfter(const std::string& line, std::size_t keywordEnd) {
  return reflectPersons(std::string_view(line).substr(std::min(keywordEnd, line.size())));
}

// The keyword entries in file order; the first that matches and has a
// complete reply answers. An entry whose every reply lacks a text is passed
// over for the next one that matches.
bool answerFromKeywords(Door& door, const std::string& spoken, const std::string& upper) {
  for (const KeywordEntry& entry : door.eliza.Keywords) {
    const std::size_t found = upper.find(entry.Keyword);
    if (found == std::string::npos) continue;
    if (typeCompleteOne(door, entry.Replies, reflectionAfter(spoken, found + entry.Keyword.size()))) return true;
  }
  return false;
}

}  // namespace

void ElizaTypeText(Door& door, std::string_view text) { typeReply(door, text, {}); }

void ElizaAnswer(Door& door, std::string line) {
  door.windows.CurrentWindow = 0;
  const std::string spoken = line;
  upperAscii(line);
  const ElizaTables& tables = door.eliza;
  // A blank farewell keyword would be found in every line: it is none.
  const std::size_t farewell =
      isBlank(tables.FarewellKeyword) ? std::string::npos : line.find(tables.FarewellKeyword);
  if (farewell != std::string::npos) {
    typeReply(door, tables.FarewellReply, reflectionAfter(spoken, farewell + tables.FarewellKeyword.size()));
    door.chat.QuitFlag = true;
    return;
  }
  if (line == "  ") {
    ElizaTypeText(door, "|");
    return;
  }
  if (answerFromKeywords(door, spoken, line)) return;
  typeOneOf(door, tables.DefaultReplies, reflectPersons(spoken));
}

void typeGreeting(Door& door) { typeOneOf(door, door.eliza.StartUpLines, {}); }

}  // namespace lorvex
