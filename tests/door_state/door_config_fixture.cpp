/*
 * Runs the door's settings step inside a virtual host and builds the INI texts, file times and
 * expected images that the tests compare with. A test usually writes an INI with a fixed time,
 * loads it, and then looks at the returned settings, the screens or the stored image. The time
 * matters because it is stored in the image and decides whether a later load uses that image.
 */
#include "tests/door_state/door_config_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "door/state/door.h"

namespace lorvex::test {

LoadResult loadConfig(VirtualHost& host) {
  LoadResult result;
  // The door lives just as long as this callback, so its settings are copied out before it is
  // destroyed.
  host.run([&](Host& bound, const std::vector<std::string>&) {
    Door door(bound, host.environment());
    result.loaded = LoadDoorConfig(door);
    result.config = door.config;
    return 0;
  });
  return result;
}

std::string fadeColorLines() {
  std::string lines;
  // The 32 values all differ, from 1 for [0][0] to 16 * 7 + 3 + 1 = 116 for [7][3], so swapped
  // indexes show up.
  for (int i = 7; i >= 0; --i) {
    for (int j = 3; j >= 0; --j) {
      lines += "FadeColor[" + std::to_string(i) + "][" + std::to_string(j) + "] = " + std::to_string(16 * i + j + 1) + "\r\n";
    }
  }
  return lines;
}

std::string requiredKeys() { return "NumChatters = 2\r\n" + fadeColorLines() + "CTRL-E_Eliza = 1\r\n"; }

void writeIni(VirtualHost& host, std::string_view text, std::time_t moment) {
  // Write first, then set the time: writing the file would replace the time again.
  host.writeHomeFile("LORVEX.INI", text);
  setHomeFileTime(host, "LORVEX.INI", moment);
}

void setHomeFileTime(VirtualHost& host, const std::string& name, std::time_t moment) {
  const auto written = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(moment));
  std::filesystem::last_write_time(host.homeDir() / name, written);
}

std::string screenText(const ansi::CellGrid& screen) {
  std::string text;
  for (int row = 1; row <= ansi::kRows; ++row) text += screen.rowText(row);
  return text;
}

// Bytes that a test does not set are expected to be zero, which also covers text terminators and
// padding.
ImageBytes::ImageBytes() : bytes_(477, '\0') {}

ImageBytes& ImageBytes::byte(std::size_t offset, std::uint8_t value) {
  bytes_.at(offset) = static_cast<char>(value);
  return *this;
}

ImageBytes& ImageBytes::word(std::size_t offset, std::uint16_t value) {
  byte(offset, static_cast<std::uint8_t>(value & 0xFF));
  return byte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

ImageBytes& ImageBytes::text(std::size_t offset, std::string_view value) {
  for (std::size_t at = 0; at < value.size(); ++at) bytes_.at(offset + at) = value[at];
  return *this;
}

void expectSameImage(const std::string& actual, const std::string& expected) {
  // A size mismatch ends the comparison here, which keeps the loop's index inside both strings.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t offset = 0; offset < expected.size(); ++offset) {
    EXPECT_EQ(static_cast<int>(static_cast<std::uint8_t>(actual[offset])),
              static_cast<int>(static_cast<std::uint8_t>(expected[offset])))
        << "at offset " << offset;
  }
}

}  // namespace lorvex::test
