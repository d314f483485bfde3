// Helpers for chats with Eliza in the virtual host: keyword files and the log.
#pragma once

#include <string>
#include <vector>

#include "ansi/cp437.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {

using Lines = std::vector<std::string>;

// A keyword file: title, farewell keyword and reply, a free line, the
// greetings, default replies and keyword entries (given line by line).
inline std::string keywordFileText(const std::string& farewellKeyword, const std::string& farewellReply,
                                   const Lines& greetings, const Lines& defaults, const Lines& entries) {
  using namespace ansi::literals;
  Lines lines{"Test keywords", farewellKeyword, farewellReply, "free"};
  lines.insert(lines.end(), greetings.begin(), greetings.end());
  lines.push_back("───═══"_cp437);
  lines.insert(lines.end(), defaults.begin(), defaults.end());
  lines.push_back("───═══"_cp437);
  lines.insert(lines.end(), entries.begin(), entries.end());
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace lorvex::testing
