// Sample chatter files as the editor writes them, and what they hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chatter/chatter_def.h"

namespace lorvex::testing {

inline const std::string kHeader = "\xF0 [ZEK]'s Lorvex 2.1 Chatter definition file \xF0";
// The header of an older file, without names.
inline const std::string kHeader20 = "\xF0 [ZEK]'s Lorvex 2.0 Chatter definition file \xF0";

// The 26 value lines of a file as text, one a line, after the header.
inline std::string fileOf(const std::vector<std::string>& values) {
  std::string text = kHeader + "\r\n";
  for (const std::string& value : values) text += value + "\r\n";
  return text;
}

inline const std::vector<std::string> kEveryField = {
    "4",  "3",  "60", "9",  "5",    "13", "61", "20", "31", "23", "14", "6", "12",
    "70", "22", "79", "2",  "Tea room", "11", "3", "44", "4", "@X0A~S", "<~U>", "1", "2"};

inline ChatterDef everyField() {
  ChatterDef c;
  c.Window = {ChatterRect{4, 3, 60, 9}, ChatterRect{5, 13, 61, 20}};
  c.UpperColor = 31;
  c.LowerColor = 23;
  c.DigitsColor = 14;
  c.PunctColor = 6;
  c.RestColor = 12;
  c.ClockColumn = 70;
  c.ClockRow = 22;
  c.ClockColor = 79;
  c.ColonColor = 2;
  c.Description = "Tea room";
  c.NameColumn = {11, 44};
  c.NameRow = {3, 4};
  c.NameTemplate = {"@X0A~S", "<~U>"};
  c.NameAlign = {1, 2};
  return c;
}

// kEveryField with value line index + 2 replaced.
inline std::vector<std::string> withLine(std::size_t index, std::string value) {
  std::vector<std::string> values = kEveryField;
  values[index] = std::move(value);
  return values;
}

inline std::string join(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + std::string(end);
  return text;
}

// The 27 lines of a chatter as the editor writes them.
inline std::vector<std::string> editorLines(const std::string& header = kHeader) {
  return {header, "3",  "2",  "50", "8",          "3", "12", "50", "18", "15", "7",   "14", "8", "13",
          "70",   "1",  "15", "135", "My chatter", "40", "1", "41", "2",  "@X09[@X0B~s@X09]",
          "@X09[@X0B~u@X09]", "1", "2"};
}

// What the door reads from the lines above.
inline ChatterDef editorValues() {
  ChatterDef def;
  def.FileVersion = 21;
  def.Window[0] = {3, 2, 50, 8};
  def.Window[1] = {3, 12, 50, 18};
  def.UpperColor = 15;
  def.LowerColor = 7;
  def.DigitsColor = 14;
  def.PunctColor = 8;
  def.RestColor = 13;
  def.ClockColumn = 70;
  def.ClockRow = 1;
  def.ClockColor = 15;
  def.ColonColor = 135;
  def.NameColumn = {40, 41};
  def.NameRow = {1, 2};
  def.NameTemplate = {"@X09[@X0B~s@X09]", "@X09[@X0B~u@X09]"};
  def.NameAlign = {1, 2};
  return def;
}

}  // namespace lorvex::testing
