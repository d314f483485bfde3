// What the sysop reads while files go across: lrzsz's reports as lines.
#include "bbshost/session/transfer_screen.h"

#include <gtest/gtest.h>

namespace lorvex::bbshost {
namespace {

using transfer::FileOutcome;

struct ProgressCase {
  transfer::FileProgress file;
  const char* shown;
};

class ProgressLines : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLines, FitOneRow) {
  const std::string text = "Receiving " + progressText(GetParam().file);
  EXPECT_EQ(progressText(GetParam().file), GetParam().shown);
  // The prefix counts towards the width: the big.bin line is 69 characters, and "Receiving " makes
  // it 79, just inside the limit.
  EXPECT_LT(text.size(), 80U);
}

// Percentages are cut, not rounded: 18,807,808 of 80,000,000 is 23.5% and shows as 23%. The fast
// rate is divided by 1024, so 14,793,209 bytes/s reads 14,446 KB/s. A length of 0 with 4,096 bytes
// already across counts as unknown, while 0 of 0 is an empty file and gets no percentage.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLines,
    ::testing::Values(ProgressCase{{"a.bin", 12'345, 67'890, 3'400, 12}, "a.bin  12,345 of 67,890 bytes (18%)  3,400 bytes/s  0:12 left"},
                      ProgressCase{{"big.bin", 18'807'808, 80'000'000, 14'793'209, 64},
                                   "big.bin  18,807,808 of 80,000,000 bytes (23%)  14,446 KB/s  1:04 left"},
                      ProgressCase{{"x", 1'000, std::nullopt, 0, std::nullopt}, "x  1,000 bytes"},
                      ProgressCase{{"empty", 0, 0, 0, std::nullopt}, "empty  0 of 0 bytes"},
                      ProgressCase{{"no-length", 4'096, 0, 2'048, std::nullopt}, "no-length  4,096 bytes  2,048 bytes/s"}));

// The flag picks "sent" or "received". A skipped file gives its reason in brackets; a failure with
// no reason has no brackets, and its 100 bytes are not shown.
TEST(ResultLines, SayHowEachFileEnded) {
  EXPECT_EQ(resultText({"a.bin", FileOutcome::transferred, 67'890, ""}, true), "a.bin: sent, 67,890 bytes");
  EXPECT_EQ(resultText({"a.bin", FileOutcome::transferred, 5, ""}, false), "a.bin: received, 5 bytes");
  EXPECT_EQ(resultText({"old.txt", FileOutcome::skipped, 0, "the caller has it"}, true),
            "old.txt: skipped (the caller has it)");
  EXPECT_EQ(resultText({"big.bin", FileOutcome::failed, 100, ""}, true), "big.bin: failed");
}

}  // namespace
}  // namespace lorvex::bbshost
