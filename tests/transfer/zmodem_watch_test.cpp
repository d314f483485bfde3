// The caller's ZMODEM headers as the watch reads them: real lrzsz headers
// (the CRCs computed apart from the code under test), fed whole and byte by
// byte.
#include "bbshost/transfer/zmodem_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvex::transfer {
namespace {

using namespace std::string_literals;

// rz's ZRINIT as lrzsz sends it, and other hex headers in the same form.
const std::string kZrinit = "**\x18" "B0100000023be50\r\x8a\x11";
// The literal is split after \x18 because B and the digits after it are hex digits and would be
// read as part of the escape.
const std::string kZrpos0 = "**\x18" "B0900000000a87c\r\x8a\x11";
// After the type 09 come four position bytes, lowest first, then the CRC: 00 04 00 00 is 0x0400,
// or 1024.
const std::string kZrpos1024 = "**\x18" "B090004000074bc\r\x8a\x11";
const std::string kZrpos2048 = "**\x18" "B090008000001dd\r\x8a\x11";
const std::string kZnak = "**\x18" "B0600000000cd85\r\x8a\x11";
const std::string kZack1024 = "**\x18" "B03000400003212\r\x8a\x11";

std::string times(const std::string& header, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += header;
  return text;
}

struct WatchCase {
  const char* name;
  std::string fromCaller;
  bool altered;
  // True once a header was recognised, even one with a bad CRC; file data alone leaves it false.
  bool heardFrom;
};

class Watch : public ::testing::TestWithParam<WatchCase> {};

TEST_P(Watch, ReadsThePath) {
  ZmodemWatch whole;
  whole.feed(GetParam().fromCaller);
  ZmodemWatch bytewise;
  // One byte per call puts a call boundary at every place in a header, so the watch must carry its
  // state from feed to feed.
  for (const char c : GetParam().fromCaller) bytewise.feed(std::string_view(&c, 1));
  for (const ZmodemWatch* watch : {&whole, &bytewise}) {
    EXPECT_EQ(watch->altered(), GetParam().altered);
    EXPECT_EQ(watch->heardFrom(), GetParam().heardFrom);
  }
}

// Repetition counts as alteration at four, not three: three ZRPOS at 1024 followed by one at 2048
// is progress, four at 1024 is not. The line end may be 8A or a plain LF, but 8A replaced by C3 A8
// is altered. The case with a NUL after CR needs the s suffix, or the string would end at that
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Watch,
    ::testing::Values(
        WatchCase{"CleanDownload", times(kZrinit, 2) + kZrpos0 + kZack1024 + kZrinit + kZrpos0, false, true},
        WatchCase{"ProgressAfterRetries", times(kZrpos1024, 3) + kZrpos2048 + times(kZnak, 3), false, true},
        WatchCase{"ZrinitOverAndOver", times(kZrinit, 4), true, true},
        WatchCase{"ZnakOverAndOver", "rubbish" + times(kZnak, 4), true, true},
        WatchCase{"ZrposAtOnePlace", kZrpos0 + times(kZrpos1024, 4), true, true},
        WatchCase{"CrcBroken", "**\x18" "B0100000023be51\r\x8a\x11", true, true},
        WatchCase{"LineEndChanged", "**\x18" "B0100000023be50\r\xc3\xa8\x11", true, true},
        WatchCase{"LineEndPlain", "**\x18" "B0100000023be50\r\n\x11", false, true},
        WatchCase{"LineEndAsATelnetWithoutBinarySendsIt", times("**\x18" "B0100000023be50\r\0\x8a\x11"s, 2), false, true},
        WatchCase{"NoHeaderInData", "*\x18" "Bnot hex at all, and file data \x18\x58", false, false},
        WatchCase{"NothingFromTheCaller", "", false, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lorvex::transfer
