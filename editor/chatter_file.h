// The chatter definition file LORVEX<n>.CFG as the editor reads and writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lorvex::editor {

inline constexpr std::size_t kDescriptionCapacity = 40;
inline constexpr std::size_t kTemplateCapacity = 80;

struct ChatterWindow {
  std::uint8_t Left = 0;
  std::uint8_t Top = 0;
  std::uint8_t Right = 0;
  std::uint8_t Bottom = 0;
  bool operator==(const ChatterWindow&) const = default;
};

// Every field of one chatter definition; index 0 of each pair is the sysop's
// side, index 1 the user's. ClockColumn 0 means no clock, NameColumn[0] 0 no names.
struct ChatterFile {
  std::array<ChatterWindow, 2> Window{};
  std::uint8_t UpperColor = 0;
  std::uint8_t LowerColor = 0;
  std::uint8_t DigitsColor = 0;
  std::uint8_t PunctColor = 0;
  std::uint8_t RestColor = 0;
  std::uint8_t ClockColumn = 0;
  std::uint8_t ClockRow = 0;
  std::uint8_t ClockColor = 0;
  std::uint8_t ColonColor = 0;
  std::string Description;                  // at most kDescriptionCapacity characters
  std::array<std::uint8_t, 2> NameColumn{};
  std::array<std::uint8_t, 2> NameRow{};
  std::array<std::string, 2> NameTemplate;  // at most kTemplateCapacity characters each
  std::array<std::uint8_t, 2> NameAlign{};
  bool operator==(const ChatterFile&) const = default;
};

// "LORVEX" + n + extension (".CFG", ".ANS").
std::string chatterFileName(int chatterNumber, std::string_view extension);

// The header line every written file starts with (version 2.1).
std::string chatterFileHeader();

// Where a definition text stops making sense: the line and what stood there.
struct ChatterTextProblem {
  int line = 0;
  std::string found;
};

// Reads the text of a definition file into chatter (all fields cleared first):
// line 1 skipped, then the 26 values. A number is the next word after any
// blanks or line ends, as a signed decimal kept to its low 8 bits; the
// description keeps 40 characters of its line and a template 80. Lines missing
// at the end read as 0 or empty. False when a number's word is no decimal
// number; problem then says where.
bool readChatterText(std::string_view text, ChatterFile& chatter, ChatterTextProblem& problem);

// The 27 lines of the file, each ended with CR LF.
std::string writeChatterText(const ChatterFile& chatter);

// Gives every field that is 0 or empty its default; the description's names the chatter.
void applyChatterDefaults(ChatterFile& chatter, int chatterNumber);

// Loads the file at path into chatter (cleared first) and applies the defaults;
// a missing file gives the defaults alone. False, with one line naming the file,
// on a bad number line or a read error.
bool loadChatterFile(const std::filesystem::path& path, int chatterNumber, ChatterFile& chatter,
                     std::string& problem);

// Writes the file at path through a temporary file renamed over it, so the old
// file stays whole on any failure. False, with one line naming the file, on error.
bool saveChatterFile(const std::filesystem::path& path, const ChatterFile& chatter, std::string& problem);

}  // namespace lorvex::editor
