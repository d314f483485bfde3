// DOS date and time words of a local time.
#include "door/state/dos_file_time.h"

#include <gtest/gtest.h>

namespace lorvex {
namespace {

struct DosCase {
  int year, month, day, hour, minute, second;
  std::uint16_t date, time;
};

class DosWords : public testing::TestWithParam<DosCase> {};

TEST_P(DosWords, PackTheLocalTime) {
  const DosCase& c = GetParam();
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, while the cases use calendar numbers.
  local.tm_year = c.year - 1900;
  local.tm_mon = c.month - 1;
  local.tm_mday = c.day;
  local.tm_hour = c.hour;
  local.tm_min = c.minute;
  local.tm_sec = c.second;

  const DosFileTime words = dosWords(local);

  EXPECT_EQ(words.date, c.date);
  EXPECT_EQ(words.time, c.time);
}

// The date word is (year - 1980) * 512 + month * 32 + day, so 2024-03-15 gives 0x5800 + 0x60 +
// 0x0F = 0x586F. The time word is hour * 2048 + minute * 32 + second / 2, and second 37 becomes
// 18. A leap second 60 is kept as 30, giving 0xBF7E.
INSTANTIATE_TEST_SUITE_P(Cases, DosWords,
                         testing::Values(DosCase{2024, 3, 15, 13, 45, 37, 0x586F, 0x6DB2},
                                         DosCase{1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
                                         DosCase{2107, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D},
                                         DosCase{1999, 12, 31, 23, 59, 60, 0x279F, 0xBF7E},
                                         // Outside what DOS can write: held at its ends.
                                         DosCase{1975, 6, 1, 12, 0, 0, 0x0021, 0x0000},
                                         DosCase{2110, 1, 1, 0, 0, 0, 0xFF9F, 0xBF7D}));

// The result is empty rather than a zero time, so a caller can tell a missing file from an old
// one.
TEST(DosFileTime, IsNothingForAMissingFile) {
  EXPECT_FALSE(dosFileTime("/nonexistent/LORVEX.INI", [](std::time_t) { return std::tm{}; }));
}

}  // namespace
}  // namespace lorvex
