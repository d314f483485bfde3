// HostMemoryFree's figure: what the kernel says a program could still get.
#include "bbshost/session/available_memory.h"

#include <gtest/gtest.h>

namespace lorvex::bbshost {
namespace {

TEST(AvailableMemory, IsMemAvailableInBytes) {
  const char* const meminfo = "MemTotal:       24576000 kB\nMemFree:         1000000 kB\nMemAvailable:   20000000 kB\n";
  EXPECT_EQ(availableMemoryIn(meminfo), 20000000ULL * 1024);
  EXPECT_EQ(availableMemoryIn("MemTotal: 1 kB\nMemFree: 2 kB\n"), std::nullopt);
  EXPECT_EQ(availableMemoryIn("MemAvailable: lots\n"), std::nullopt);
  EXPECT_EQ(availableMemoryIn("MemAvailable:        512 kB"), 512ULL * 1024);
}

}  // namespace
}  // namespace lorvex::bbshost
