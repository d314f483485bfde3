// The host's prompts while the door keeps the caller's output off: the
// sysop's alone, so the caller's keys cannot answer them.
#include <gtest/gtest.h>

#include <string>

#include "bbshost/virtual/virtual_host.h"

namespace lorvex {
namespace {

struct PromptCase {
  const char* name;
  bool callerSeesIt;     // the door leaves the caller's output on
  std::string answer;    // what the prompt returned, as text
  std::string callerRow; // the caller's first row afterwards (an answered more-prompt is gone)
};

// The caller types an answer first, then the sysop types another.
std::string inputLine(VirtualHost& host, Host& door) {
  host.callerTypes("3\r");
  host.sysopTypes("x\r");
  return door.HostInputLine(10, 0);
}

std::string askYesNo(VirtualHost& host, Host& door) {
  host.callerTypes("y");
  host.sysopTypes("n");
  return door.HostAskYesNo(false) ? "yes" : "no";
}

// A listing of ten lines, a more-prompt after each: the caller's "n" would stop it.
std::string morePrompt(VirtualHost& host, Host& door) {
  host.setListPageLength(1);
  host.callerTypes("n");
  host.sysopTypes("yyyyyyyyyy");
  door.HostListStart();
  int listed = 0;
  while (listed < 10 && door.HostListLine()) ++listed;
  return std::to_string(listed);
}

using Prompt = std::string (*)(VirtualHost&, Host&);

void PrintTo(const std::pair<Prompt, PromptCase>& prompt, std::ostream* out) { *out << prompt.second.name; }

class SysopPrompts : public ::testing::TestWithParam<std::pair<Prompt, PromptCase>> {};

TEST_P(SysopPrompts, TakeOnlyTheSysopsKeysWhileTheCallerSeesNothing) {
  const auto& [prompt, expected] = GetParam();
  VirtualHost host;
  std::string answer;
  int after = 0;
  host.run([&](Host& door, const std::vector<std::string>&) {
    door.HostRemoteOutput(expected.callerSeesIt);
    answer = prompt(host, door);
    door.HostRemoteOutput(true);
    host.callerTypes("!");
    after = door.HostGetKey();
    return 0;
  });
  EXPECT_EQ(answer, expected.answer);
  EXPECT_EQ(host.callerText(1, 1, 3), expected.callerRow);
  // Nothing the caller typed into a sysop's prompt is left over for the door.
  if (!expected.callerSeesIt) {
    EXPECT_EQ(after, '!');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, SysopPrompts,
    ::testing::Values(std::pair<Prompt, PromptCase>{inputLine, {"InputLineForTheSysop", false, "x", "   "}},
                      std::pair<Prompt, PromptCase>{inputLine, {"InputLineSeenByBoth", true, "3", "3  "}},
                      std::pair<Prompt, PromptCase>{askYesNo, {"YesNoForTheSysop", false, "no", "   "}},
                      std::pair<Prompt, PromptCase>{askYesNo, {"YesNoSeenByBoth", true, "yes", "Yes"}},
                      std::pair<Prompt, PromptCase>{morePrompt, {"MorePromptForTheSysop", false, "10", "   "}},
                      std::pair<Prompt, PromptCase>{morePrompt, {"MorePromptSeenByBoth", true, "0", "   "}}),
    [](const auto& testCase) { return std::string(testCase.param.second.name); });

}  // namespace
}  // namespace lorvex
