// Sysop-key hooks stack up: a PEX run from a PEX has its own, and the outer
// one gets the keys again once the inner PEX has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbshost/virtual/virtual_host.h"

namespace lorvex {
namespace {

constexpr int kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D;

TEST(KeyHooks, ThePexThatRanAnotherGetsItsKeysBack) {
  VirtualHost host;
  std::vector<std::string> hooked;
  host.registerPex("INNER", [&](Host& door, const std::vector<std::string>&) {
    door.HostInstallKeyHook(LORVEX_HOOK_SYSOP_KEYS, [&](int key) {
      hooked.push_back("inner " + std::to_string(key));
      return 0;
    });
    door.HostGetKey();
    return 0;  // the plug-in start-up removes the inner hook here
  });
  host.sysopExtendedKey(kScanLeft);
  host.sysopTypes("a");
  host.sysopExtendedKey(kScanRight);
  host.sysopTypes("b");
  host.run([&](Host& door, const std::vector<std::string>&) {
    door.HostInstallKeyHook(LORVEX_HOOK_SYSOP_KEYS, [&](int key) {
      hooked.push_back("outer " + std::to_string(key));
      return 0;
    });
    door.HostMenuFunction(60, "inner");
    door.HostGetKey();
    return 0;
  });
  EXPECT_EQ(hooked, (std::vector<std::string>{"inner 19200", "outer 19712"}));
  EXPECT_FALSE(host.hookInstalled());
}

}  // namespace
}  // namespace lorvex
