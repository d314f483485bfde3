// LORVEX.EL<n>, the Eliza keyword file: its layout and its capacities.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "door/state/eliza_tables.h"

namespace lorvex {

inline constexpr std::size_t kFirstLinesRoom = 38;  // lines 1 and 2
inline constexpr std::size_t kLineRoom = 78;        // every later line
inline constexpr std::size_t kMaxGreetings = 50;
inline constexpr std::size_t kMaxDefaultReplies = 50;
inline constexpr std::size_t kMaxKeywords = 200;
inline constexpr std::size_t kMaxReplies = 9;
inline constexpr std::size_t kKeywordLength = 39;
inline constexpr std::size_t kReplyLength = 238;  // before the appended "|"

// Fills tables (which it clears first) from the text of a keyword file. Never
// writes past a capacity; throws only std::bad_alloc and what the stream's
// buffer throws when it cannot read.
void readElizaTables(std::istream& in, ElizaTables& tables);

// The section marker at the start of a line: "───═══" in code page 437, or
// as a UTF-8 editor writes it.
bool isSectionMarker(const std::string& line);

// A line of nothing but blanks, or none at all.
bool isBlank(std::string_view line);

}  // namespace lorvex

namespace lorvex {

struct Door;

// LoadElizaFile after the file is open: fills door.eliza from in; when memory
// runs out it frees the tables, says so and ends the door; a file that cannot
// be read is taken as a missing one. Tables that give Eliza nothing to answer
// with switch ElizaMode off, as a missing file does, and an Eliza chat says
// why in the host log.
void loadElizaTables(Door& door, std::istream& in);

// "%sLORVEX.EL%d" with LorvexPath and ElizaFileNumber.
std::string elizaFilePath(const Door& door);

}  // namespace lorvex
