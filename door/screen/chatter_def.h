// ChatterDef: one chatter definition (window rectangles, colours, clock, names) as the door reads it.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace lorvex {

struct Door;

struct ChatterRect {
  std::uint8_t Left = 0;
  std::uint8_t Top = 0;
  std::uint8_t Right = 0;
  std::uint8_t Bottom = 0;
  bool operator==(const ChatterRect&) const = default;
};

// Index 0 of each pair is the sysop's side, index 1 the caller's. The door
// applies no range test: it uses whatever the file holds.
struct ChatterDef {
  std::uint8_t FileVersion = 0;
  std::array<ChatterRect, 2> Window{};
  std::uint8_t UpperColor = 0;
  std::uint8_t LowerColor = 0;
  std::uint8_t DigitsColor = 0;
  std::uint8_t PunctColor = 0;
  std::uint8_t RestColor = 0;
  std::uint8_t ClockColumn = 0;
  std::uint8_t ClockRow = 0;
  std::uint8_t ClockColor = 0;
  std::uint8_t ColonColor = 0;
  std::array<std::uint8_t, 2> NameColumn{};
  std::array<std::uint8_t, 2> NameRow{};
  std::array<std::string, 2> NameTemplate;  // at most 79 characters each
  std::array<std::uint8_t, 2> NameAlign{};
  bool operator==(const ChatterDef&) const = default;
};

inline constexpr std::size_t kDoorTemplateLength = 79;

// Reads a definition file's text into def (which keeps its name fields when
// the file's version is below 21). Never fails: what is missing reads as 0.
void readChatterDef(std::istream& in, ChatterDef& def);

// "%sLORVEX%d" and the extension (".CFG", ".ANS") in LorvexPath.
std::string chatterFilePath(const Door& door, int chatterNumber, std::string_view extension);

// Reads "%sLORVEX%d.CFG" from LorvexPath into door.chatter; false (and the
// definition untouched) when the file cannot be opened.
bool LoadChatterDef(Door& door, int chatterNumber);

}  // namespace lorvex
