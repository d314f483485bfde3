// The option scan reads the caller's WILL, WONT, DO and DONT as libtelnet
// reads them, so that the link's view of the options never parts from the
// options libtelnet answered.
#include "bbshost/caller/telnet_option_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lorvex::bbshost {
namespace {

using namespace std::string_literals;
using Commands = std::vector<std::pair<int, int>>;

struct ScanCase {
  const char* name;
  std::string wire;
  Commands commands;
};

void PrintTo(const ScanCase& scanCase, std::ostream* out) { *out << scanCase.name; }

Commands scanned(const std::string& wire, std::size_t readSize) {
  Commands commands;
  TelnetOptionScan scan([&commands](unsigned char command, unsigned char option) {
    commands.emplace_back(command, option);
  });
  for (std::size_t at = 0; at < wire.size(); at += readSize) scan.feed(std::string_view(wire).substr(at, readSize));
  return commands;
}

class OptionScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OptionScan, SeesTheCommandsLibtelnetReads) {
  EXPECT_EQ(scanned(GetParam().wire, GetParam().wire.size()), GetParam().commands);
  EXPECT_EQ(scanned(GetParam().wire, 1), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionScan,
    ::testing::Values(
        ScanCase{"Negotiations", "\xff\xfb\x18\xff\xfc\x01\xff\xfd\x00\xff\xfe\x1f"s,
                 {{251, 24}, {252, 1}, {253, 0}, {254, 31}}},
        ScanCase{"NothingInsideASubnegotiation", "\xff\xfa\x18\x00\xff\xff\xfb\x01\xff\xf0\xff\xfc\x18"s, {{252, 24}}},
        ScanCase{"DoubledIacIsData", "a\xff\xff\xfb\x01"s, {}},
        // The byte after SB names the option, even when it is 255.
        ScanCase{"SubnegotiationOfOption255", "\xff\xfa\xff\xff\xf0\xff\xfb\x00"s, {{251, 0}}},
        // IAC and a command inside a subnegotiation ends it, and the command counts.
        ScanCase{"CommandEndsASubnegotiation", "\xff\xfa\x1f\x00\x50\x00\x19\xff\xfc\x18"s, {{252, 24}}}),
    [](const ::testing::TestParamInfo<ScanCase>& scanCase) { return std::string(scanCase.param.name); });

}  // namespace
}  // namespace lorvex::bbshost
