// The tables Eliza answers from, as a keyword file fills them.
#pragma once

#include <string>
#include <vector>

namespace lorvex {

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
  bool FileRead = false;                    // the tables were filled from a keyword file
};

}  // namespace lorvex
