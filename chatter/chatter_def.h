// chatter/: the chatter definition file LORVEX<n>.CFG, the one description of
// it that the door and the editor share: the record, the table of its lines,
// the door's and the editor's readers and the writer. It uses nothing but the
// standard library, so that neither program's code reaches into the other's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lorvex {

struct ChatterRect {
  std::uint8_t Left = 0;
  std::uint8_t Top = 0;
  std::uint8_t Right = 0;
  std::uint8_t Bottom = 0;
  bool operator==(const ChatterRect&) const = default;
};

// One chatter definition. Index 0 of each pair is the sysop's side, index 1
// the caller's; ClockColumn 0 means no clock, NameColumn[0] 0 no names.
// Neither reader applies a range test. FileVersion is what the door reads
// from the header; the Description is the editor's (the door leaves it empty).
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
  std::string Description;
  std::array<std::uint8_t, 2> NameColumn{};
  std::array<std::uint8_t, 2> NameRow{};
  std::array<std::string, 2> NameTemplate;
  std::array<std::uint8_t, 2> NameAlign{};
  bool operator==(const ChatterDef&) const = default;
};

}  // namespace lorvex
