// The writer of LORVEX<n>.CFG, and the editor's reader taking back what it wrote.
#include "chatter/chatter_writer.h"

#include <gtest/gtest.h>

#include "chatter/chatter_format.h"
#include "chatter/chatter_word_reader.h"
#include "tests/chatter/chatter_text_samples.h"
#include "tests/chatter/print_chatter_def.h"

namespace lorvex::testing {
namespace {

ChatterDef read(std::string_view text) {
  ChatterDef chatter;
  ChatterTextProblem problem;
  EXPECT_TRUE(readChatterText(text, chatter, problem)) << "line " << problem.line << ": " << problem.found;
  return chatter;
}

TEST(ChatterText, WritesTheTwentySevenLinesExactly) {
  EXPECT_EQ(fileOf(kEveryField), writeChatterText(everyField()));
  // The header is in code page 437, one byte for each ≡. In UTF-8 each would take three, making 50
  // bytes.
  EXPECT_EQ(46U, kChatterHeader.size());
}

// The longest texts are at the editor's limits of 40 and 80 characters, so a writer or reader that
// cuts one character too many fails here.
TEST(ChatterText, ReadsBackWhatItWrote) {
  ChatterDef longest = everyField();
  longest.Description = std::string(40, 'd');
  longest.NameTemplate = {std::string(80, 't'), std::string(79, 'u')};
  EXPECT_EQ(everyField(), read(writeChatterText(everyField())));
  EXPECT_EQ(longest, read(writeChatterText(longest)));
}

// The number is written without padding, so the name grows with it.
TEST(ChatterText, NamesTheFilesByTheirNumber) {
  EXPECT_EQ("LORVEX1.CFG", chatterFileName(1, ".CFG"));
  EXPECT_EQ("LORVEX12.ANS", chatterFileName(12, ".ANS"));
}

}  // namespace
}  // namespace lorvex::testing
