// The door's reader of chatter definition files.
#include "chatter/chatter_line_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chatter/chatter_format.h"
#include "tests/chatter/chatter_text_samples.h"
#include "tests/chatter/print_chatter_def.h"

namespace lorvex::testing {
namespace {

// The chatter loaded before: its name fields show what a read leaves alone.
ChatterDef previousChatter() {
  ChatterDef def;
  def.NameColumn = {9, 10};
  def.NameRow = {7, 8};
  def.NameTemplate = {"old sysop", "old caller"};
  def.NameAlign = {2, 1};
  return def;
}

std::vector<std::string> with(std::vector<std::string> lines, std::size_t lineNumber, std::string text) {
  lines[lineNumber - 1] = std::move(text);
  return lines;
}

ChatterDef changed(ChatterDef def, const std::function<void(ChatterDef&)>& change) {
  change(def);
  return def;
}

// Reading starts from previousChatter() rather than an empty definition, so a name field the
// reader skips shows its old value and one it clears shows 0.
ChatterDef read(const std::string& file) {
  ChatterDef def = previousChatter();
  std::istringstream in(file);
  readChatterDef(in, def);
  return def;
}

struct ReaderCase {
  const char* name;
  std::string file;
  ChatterDef expected;
};

std::vector<ReaderCase> readerCases() {
  const std::string longTemplate(200, 'T');
  const std::vector<std::string> lines = editorLines();
  return {
      {"editor file with CR LF", join(lines), editorValues()},
      {"lone LF line ends", join(lines, "\n"), editorValues()},
      {"version 20: no names, the others kept", join(editorLines(kHeader20)),
       changed(editorValues(),
               [](ChatterDef& d) {
                 d.FileVersion = 20;
                 // Only the first column is zeroed, which turns the names off; the second keeps
                 // its old 10.
                 d.NameColumn = {0, 10};
                 d.NameRow = {7, 8};
                 d.NameTemplate = {"old sysop", "old caller"};
                 d.NameAlign = {2, 1};
               })},
      {"numbers keep their low 8 bits",
       join(with(with(with(with(with(with(lines, 2, "256"), 3, "-1"), 4, "  +42 apples"), 5, "x9"), 10, "300"),
                 11, "99999999999999999999")),
       changed(editorValues(),
               [](ChatterDef& d) {
                 // "256" wraps to 0 and "-1" to 255, "  +42 apples" stops after the digits, and
                 // "x9" has no leading number and gives 0, not an error.
                 d.Window[0] = {0, 255, 42, 0};
                 // 300 - 256 = 44. The twenty nines on the next line are 10^20 - 1, and 10^20 is a
                 // multiple of 256, so 255 remains.
                 d.UpperColor = 44;
                 d.LowerColor = 255;
               })},
      {"long lines never spill",
       join(with(with(with(lines, 19, std::string(10u << 20, 'D')), 24, longTemplate), 2, "7" + std::string(1u << 20, 'x'))),
       changed(editorValues(),
               [&](ChatterDef& d) {
                 // The digits end at the first x, and the rest of that long line must be used up,
                 // or Top would be read from it.
                 d.Window[0].Left = 7;
                 d.NameTemplate[0] = longTemplate.substr(0, 79);
               })},
      {"a short file reads 0 and empty text", join({kHeader, "3", "2", "50"}),
       changed(ChatterDef{}, [](ChatterDef& d) {
         d.FileVersion = 21;
         // The version 2.1 header means that names are read here, so missing lines replace the old
         // names with 0 and empty text instead of keeping them.
         d.Window[0] = {3, 2, 50, 0};
       })},
      {"an empty file is version 0: names off, others kept", "",
       changed(previousChatter(), [](ChatterDef& d) { d.NameColumn[0] = 0; })},
      {"a header shorter than 20 characters is version 0", join(with(lines, 1, "\xF0 Lorvex 2.1 \xF0")),
       changed(editorValues(),
               [](ChatterDef& d) {
                 // This header says 2.1 but has only 14 characters, so the version is 0. The
                 // values after it are still read; only the names are treated as missing.
                 d.FileVersion = 0;
                 d.NameColumn = {0, 10};
                 d.NameRow = {7, 8};
                 d.NameTemplate = {"old sysop", "old caller"};
                 d.NameAlign = {2, 1};
               })},
  };
}

TEST(ChatterReader, ReadsEachFileAsTheDoorDoes) {
  for (const ReaderCase& c : readerCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.file), c.expected);
  }
}

// The seed is fixed, so a failing round comes back on the next run.
TEST(ChatterReader, RandomBytesStayInsideTheTemplates) {
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> length(0, 4096);
  for (int round = 0; round < 300; ++round) {
    std::string file(length(random), '\0');
    // About one byte in 16 is a line feed. An average file of 2048 bytes then has some 128 lines,
    // enough to get past the 26 value lines and reach both templates.
    for (char& c : file) c = static_cast<char>(byte(random) < 16 ? '\n' : byte(random));
    const ChatterDef def = read(kHeader + "\r\n" + file);
    EXPECT_LE(def.NameTemplate[0].size(), kDoorTemplateLength);
    EXPECT_LE(def.NameTemplate[1].size(), kDoorTemplateLength);
    EXPECT_EQ(def.NameTemplate[0].find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace lorvex::testing
