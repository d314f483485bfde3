// The layout of LORVEX<n>.CFG: a header line, then one value a line. The
// order of the values is written once, in the table of lines that both
// readers and the writer walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chatter/chatter_def.h"

namespace lorvex {

// Line 1 of every file the editor writes; 0xF0 is the code page 437 "≡".
inline constexpr std::string_view kChatterHeader = "\xF0 [ZEK]'s Lorvex 2.1 Chatter definition file \xF0";
// The header's 18th and 20th characters hold the version's digits.
inline constexpr std::size_t kVersionTensAt = 17;
inline constexpr std::size_t kVersionOnesAt = 19;
// Files of a lower version end with the description: they have no names.
inline constexpr std::uint8_t kFirstVersionWithNames = 21;

// What each program keeps of a text line: the editor its whole field, the
// door a template's 79 characters and nothing of the description.
inline constexpr std::size_t kDescriptionCapacity = 40;
inline constexpr std::size_t kTemplateCapacity = 80;
inline constexpr std::size_t kDoorTemplateLength = 79;

struct TextRoom {
  std::size_t editor = 0;
  std::size_t door = 0;
};

enum class ChatterLineKind : std::uint8_t { kHeader, kNumber, kText };

// One line of the file and the field of ChatterDef it holds, reached for a
// definition being read (number, text) or written (numberOf, textOf).
struct ChatterLine {
  ChatterLineKind kind = ChatterLineKind::kHeader;
  // A file of a lower version ends before this line.
  std::uint8_t sinceVersion = 0;
  std::uint8_t& (*number)(ChatterDef&) = nullptr;
  const std::uint8_t& (*numberOf)(const ChatterDef&) = nullptr;
  std::string& (*text)(ChatterDef&) = nullptr;
  const std::string& (*textOf)(const ChatterDef&) = nullptr;
  TextRoom room{};
};

inline constexpr std::size_t kChatterLineCount = 27;
// The line the door's chatter list shows on its own.
inline constexpr std::size_t kDescriptionLine = 19;

// The 27 lines in file order; line n is element n - 1.
std::span<const ChatterLine, kChatterLineCount> chatterLines();

// "LORVEX" + n + extension (".CFG", ".ANS").
std::string chatterFileName(int chatterNumber, std::string_view extension);

}  // namespace lorvex
