// Eliza: the keyword tables and the responder that types like a person.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex {

struct Door;

struct KeywordEntry {
  std::string Keyword;               // upper case, underscores as spaces, at most 39 characters
  std::vector<std::string> Replies;  // at most 9, each at most 238 characters plus "|"
};

struct ElizaTables {
  std::string FarewellKeyword;
  std::string FarewellReply;
  std::vector<std::string> StartUpLines;    // at most 50
  std::vector<std::string> DefaultReplies;  // at most 50
  std::vector<KeywordEntry> Keywords;       // at most 200; NumKeywords is Keywords.size()
};

// Loads LORVEX.EL<ElizaFileNumber>; a missing file switches ElizaMode off.
void LoadElizaFile(Door& door);
// Answers the line in ElizaInput, typing into window 0; may set QuitFlag.
void ElizaAnswer(Door& door);
// Types a text into the current window with pauses, macros and typing errors.
void ElizaTypeText(Door& door, std::string_view text);

}  // namespace lorvex
