// Settings files that are not what they should be: the door's message or the
// defaults, and never a field written past its end.
#include <gtest/gtest.h>

#include <random>

#include "tests/door_state/door_config_fixture.h"

namespace lorvex::test {
namespace {

std::string randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(DoorConfigBadInput, AnIniOfRandomBytesMissesNumChatters) {
  VirtualHost host;
  writeIni(host, randomBytes(64 * 1024, 1));

  EXPECT_FALSE(loadConfig(host).loaded);

  EXPECT_NE(screenText(host.sysopScreen()).find(" *ERROR* : NumChatters parameter missing in LORVEX.INI !"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(host.homeDir() / "LORVEX.BCF"));
}

TEST(DoorConfigBadInput, RandomLinesAroundTheKeysLeaveTheDefaults) {
  VirtualHost host;
  writeIni(host, randomBytes(4096, 2) + "\n" + requiredKeys() + randomBytes(4096, 3));

  const LoadResult result = loadConfig(host);

  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.config.NumChatters, 2);
  EXPECT_EQ(static_cast<int>(result.config.ElizaTypeRate), 200);  // a copy: the field is packed
  EXPECT_EQ(static_cast<int>(result.config.KeepLines), 3);
  EXPECT_EQ(result.config.FadeColor[7][3], 16 * 7 + 3 + 1);
}

TEST(DoorConfigBadInput, ATenMegabyteLineIsNoNumChatters) {
  VirtualHost host;
  writeIni(host, std::string(10 * 1024 * 1024, 'x'));

  EXPECT_FALSE(loadConfig(host).loaded);

  EXPECT_NE(screenText(host.callerScreen()).find(" *ERROR* : NumChatters parameter missing in LORVEX.INI !"),
            std::string::npos);
}

// Every key reads the whole file again, so the long line here is shorter.
TEST(DoorConfigBadInput, AQuarterMegabyteValueIsCutToItsField) {
  VirtualHost host;
  writeIni(host, "LorvexPath = " + std::string(256 * 1024, 'x') + "\n" + requiredKeys());

  const LoadResult result = loadConfig(host);

  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(configText(result.config.LorvexPath), std::string(127, 'x'));
  EXPECT_EQ(result.config.NumChatters, 2);
}

}  // namespace
}  // namespace lorvex::test
