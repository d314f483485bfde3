// Name templates: what they print, how wide they count, where the field puts them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "door/screen/chat_screen_parts.h"
#include "tests/screen/screen_fixture.h"

namespace lorvex::testing {
namespace {

using Runs = std::vector<std::pair<std::string, std::uint8_t>>;

::testing::AssertionResult runsAre(const ansi::CellGrid& grid, int column, int row, const Runs& runs) {
  // Each run starts where the one before it ended, one column for each byte of text. The first run
  // that differs is the one reported.
  for (const auto& [text, attribute] : runs) {
    auto result = cellsAre(grid, column, row, text, attribute);
    if (!result) return result;
    column += static_cast<int>(text.size());
  }
  return ::testing::AssertionSuccess();
}

int printedWidth(const Runs& runs) {
  int width = 0;
  for (const auto& run : runs) width += static_cast<int>(run.first.size());
  return width;
}

// column is where the field begins and start is where the text must appear; alignment and the
// screen's edges make them differ.
struct Placement {
  const char* name;
  std::string sysopName;
  std::string nameTemplate;
  std::uint8_t align;
  std::uint8_t column;
  int start;  // the first column printed
  Runs printed;
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

const std::string kTwentyNine = "Maximiliane Wolkenstein-Rodeb";  // 29 letters: R - W = -3

std::vector<Placement> placements() {
  // Colour codes take no columns, so the printed text is the two brackets and six letters: W = 8.
  const Runs hannah = {{"[", 0x09}, {"Hannah", 0x0B}, {"]", 0x09}};
  const std::string bracketed = "@X09[@X0B~s@X09]";  // W = 8, R = 28 with a 6-letter name
  // The shift from the field's column is R - W when right justified and half of that when centred.
  // Right justified: 40 + 28 - 8 = 60, and eight letters end at 67. Centred: 40 + 20 / 2 = 50.
  // Half of 21 is cut to 10, and half of -3 to -1, towards zero, giving 30 and 19 from column 20.
  // Right justified from column 2, the long name would start at 2 - 3 = -1 and is held at 1. In
  // the last case the bracket takes column 60 and 20 letters fill 61 to 80; the rest is dropped.
  return {
      {"left justified", "Hannah", bracketed, 0, 40, 40, hannah},
      {"right justified ends at 67", "Hannah", bracketed, 1, 40, 60, hannah},
      {"centred", "Hannah", bracketed, 2, 40, 50, hannah},
      {"centred, R - W = 21 shifts 10", "Abcde", "@X0E~s", 2, 20, 30, {{"Abcde", 0x0E}}},
      {"centred, R - W = -3 shifts -1", kTwentyNine, "@X0E~s", 2, 20, 19, {{kTwentyNine, 0x0E}}},
      {"right justified left of column 1 starts at 1", kTwentyNine, "@X0E~s", 1, 2, 1, {{kTwentyNine, 0x0E}}},
      {"an alignment above 2 is left justified", "Hannah", bracketed, 7, 40, 40, hannah},
      // A 35-letter name (the most the user record holds) near the right
      // edge stops at column 80 instead of wrapping onto the next row.
      {"cut at column 80", std::string(35, 'N'), bracketed, 0, 60, 60, {{"[", 0x09}, {std::string(20, 'N'), 0x0B}}},
  };
}

class NamePlacementTest : public ScreenTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(NamePlacementTest, PrintsTheNameWhereTheFieldPutsIt) {
  const Placement& p = GetParam();
  host_.setSysopName(p.sysopName);
  // The caller's field gets an empty template and a row far below, so rows 5 and 6 show only what
  // the sysop's name did.
  chatter_.NameColumn = {p.column, 1};
  chatter_.NameRow = {5, 20};
  chatter_.NameAlign = {p.align, 0};
  chatter_.NameTemplate = {p.nameTemplate, ""};
  inDoor([](Door& door) { DrawNames(door); });
  for (const ansi::CellGrid* grid : {&host_.sysopScreen(), &host_.callerScreen()}) {
    EXPECT_TRUE(runsAre(*grid, p.start, 5, p.printed));
    // A name starting at column 1 has no cell to its left to check.
    if (p.start > 1) {
      EXPECT_TRUE(blanksAre(*grid, p.start - 1, p.start - 1, 5, 0x07));
    }
    // The cut name ends at column 80 (60 + 21 = 81), which leaves no cell to its right.
    if (p.start + printedWidth(p.printed) <= 80) {
      EXPECT_TRUE(blanksAre(*grid, p.start + printedWidth(p.printed), 80, 5, 0x07));
    }
    EXPECT_TRUE(blanksAre(*grid, 1, 80, 6, 0x07));  // nothing wrapped onto the next row
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, NamePlacementTest, ::testing::ValuesIn(placements()));

class NameTemplateTest : public ScreenTest {};

TEST_F(NameTemplateTest, AtSignsArePrintedAndAnUnknownMacroIsNot) {
  inDoor([](Door& door) {
    // The same template gives two widths: the unknown macro prints nothing and counts 0, yet it
    // still reserves 26 columns beside the two at-signs.
    EXPECT_EQ(TemplateWidth(door, "@@~q", false), 2);
    EXPECT_EQ(TemplateWidth(door, "@@~q", true), 28);
    door.host.HostGotoXY(10, 3);
    RenderTemplate(door, "@@~q", 10);
  });
  // The text begins at column 10; starting the check at 9 also covers the cell on either side of
  // it.
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 9, 3, " @@ ", 0x07));
  EXPECT_TRUE(cellsAre(host_.callerScreen(), 9, 3, " @@ ", 0x07));
}

TEST_F(NameTemplateTest, CutShortCodesAndTrailingSignsPrintNothingPastTheEnd) {
  inDoor([](Door& door) {
    EXPECT_EQ(TemplateWidth(door, "ab@", false), 2);  // a last at-sign prints but counts 0
    EXPECT_EQ(TemplateWidth(door, "ab@X0", true), 2);
    EXPECT_EQ(TemplateWidth(door, "ab~", true), 2);
    // Each template gets its own row, so what one prints cannot hide what another leaves behind.
    const std::pair<const char*, int> rows[] = {{"ab@", 4}, {"ab@X", 5}, {"ab@X0", 6}, {"ab~", 7}};
    for (const auto& [text, row] : rows) {
      door.host.HostGotoXY(1, row);
      RenderTemplate(door, text, 1);
    }
  });
  // The spaces in the expected text are part of the check: nothing may be printed after the part
  // that counts.
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 4, "ab@ ", 0x07));
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 5, "ab  ", 0x07));
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 6, "ab  ", 0x07));
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 7, "ab  ", 0x07));
}

TEST_F(NameTemplateTest, MacrosAndTheColourCarriedIntoTheCallersName) {
  setUserField(host_.user().Alias, sizeof host_.user().Alias, "JC");
  std::strcpy(config_.SysopAlias, "The Boss");
  chatter_.NameColumn = {1, 1};
  chatter_.NameRow = {2, 3};
  // The second template has no colour code, so the caller's name can only be in 0x0C if the
  // sysop's name was drawn first and its colour stayed current.
  chatter_.NameTemplate = {"@X0C~s", "~u/~U/~S"};
  inDoor([](Door& door) {
    // 11 for the name, 2 for the alias, 8 for the sysop's alias and 2 slashes make 23.
    EXPECT_EQ(TemplateWidth(door, "~u/~U/~S", false), 23);
    DrawNames(door);
  });
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 2, "Hannah Sysop", 0x0C));
  EXPECT_TRUE(cellsAre(host_.sysopScreen(), 1, 3, "John Caller/JC/The Boss", 0x0C));
  EXPECT_TRUE(cellsAre(host_.callerScreen(), 1, 3, "John Caller/JC/The Boss", 0x0C));
}

TEST_F(NameTemplateTest, ANameColumnOfZeroSwitchesBothNamesOff) {
  // Only the sysop's column is 0; the caller's 40 is a usable column, and still neither name is
  // drawn.
  chatter_.NameColumn = {0, 40};
  inDoor([](Door& door) { DrawNames(door); });
  EXPECT_TRUE(host_.sysopScreen() == ansi::CellGrid{});
  EXPECT_TRUE(host_.callerScreen() == ansi::CellGrid{});
}

}  // namespace
}  // namespace lorvex::testing
