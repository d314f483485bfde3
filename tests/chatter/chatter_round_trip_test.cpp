// A chatter saved by lorvexcfg is read by the door into the values the editor showed.
#include <gtest/gtest.h>

#include <sstream>

#include "chatter/chatter_line_reader.h"
#include "chatter/chatter_word_reader.h"
#include "chatter/chatter_writer.h"
#include "tests/chatter/print_chatter_def.h"

namespace lorvex {
namespace {

// No two colours are alike and the two sides differ in each field, so values that change places on
// the way show up. The lengths are the longest that survive both readers: 40 for the description,
// which the editor cuts there, and 79 for the templates, where the door stops.
ChatterDef everyFieldSet() {
  ChatterDef chatter;
  chatter.Window = {ChatterRect{4, 3, 61, 11}, ChatterRect{5, 13, 77, 22}};
  chatter.UpperColor = 0x1F;
  chatter.LowerColor = 0x17;
  chatter.DigitsColor = 0x1E;
  chatter.PunctColor = 0x18;
  chatter.RestColor = 0x1D;
  chatter.ClockColumn = 76;
  chatter.ClockRow = 23;
  chatter.ClockColor = 0x4F;
  chatter.ColonColor = 0xCE;
  chatter.Description = std::string(40, 'd');
  chatter.NameColumn = {7, 80};
  chatter.NameRow = {1, 12};
  chatter.NameTemplate = {"@X0C<" + std::string(71, 's') + "~s>", "~U" + std::string(77, 'u')};
  chatter.NameAlign = {1, 2};
  return chatter;
}

TEST(ChatterRoundTripTest, DoorReadsEveryFieldTheEditorWrote) {
  const ChatterDef saved = everyFieldSet();
  // 5 + 71 + 3 characters make 79. One more would still be kept by the editor but cut by the door,
  // and the comparison below would fail for that reason alone.
  ASSERT_EQ(saved.NameTemplate[0].size(), 79u);
  std::istringstream file(writeChatterText(saved));
  ChatterDef read;
  readChatterDef(file, read);

  // everyFieldSet() does not set a version, so the number is written out here; the door takes it
  // from the "2.1" in the header line.
  EXPECT_EQ(read.FileVersion, 21);
  for (std::size_t side = 0; side < 2; ++side) {
    EXPECT_EQ(read.Window[side].Left, saved.Window[side].Left);
    EXPECT_EQ(read.Window[side].Top, saved.Window[side].Top);
    EXPECT_EQ(read.Window[side].Right, saved.Window[side].Right);
    EXPECT_EQ(read.Window[side].Bottom, saved.Window[side].Bottom);
    EXPECT_EQ(read.NameColumn[side], saved.NameColumn[side]);
    EXPECT_EQ(read.NameRow[side], saved.NameRow[side]);
    EXPECT_EQ(read.NameTemplate[side], saved.NameTemplate[side]);
    EXPECT_EQ(read.NameAlign[side], saved.NameAlign[side]);
  }
  EXPECT_EQ(read.UpperColor, saved.UpperColor);
  EXPECT_EQ(read.LowerColor, saved.LowerColor);
  EXPECT_EQ(read.DigitsColor, saved.DigitsColor);
  EXPECT_EQ(read.PunctColor, saved.PunctColor);
  EXPECT_EQ(read.RestColor, saved.RestColor);
  EXPECT_EQ(read.ClockColumn, saved.ClockColumn);
  EXPECT_EQ(read.ClockRow, saved.ClockRow);
  EXPECT_EQ(read.ClockColor, saved.ClockColor);
  EXPECT_EQ(read.ColonColor, saved.ColonColor);
  // The door must still step over the description's line, or the name columns and rows checked
  // above would come from the wrong lines.
  EXPECT_EQ(read.Description, "") << "the door keeps no description";
}

TEST(ChatterRoundTripTest, EditorReadsBackTheDescriptionTheDoorSkips) {
  const ChatterDef saved = everyFieldSet();
  ChatterDef again;
  ChatterTextProblem problem;
  ASSERT_TRUE(readChatterText(writeChatterText(saved), again, problem));
  EXPECT_EQ(again, saved);
}

}  // namespace
}  // namespace lorvex
