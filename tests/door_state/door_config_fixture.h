// Running LoadDoorConfig in the virtual host, and the INI and image texts the tests share.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "ansi/cell_grid.h"
#include "bbshost/virtual/virtual_host.h"
#include "door/state/door_config.h"

namespace lorvex::test {

struct LoadResult {
  bool loaded = false;
  DoorConfig config{};
};

// The name of a table case, from its name field.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& tested) {
  return tested.param.name;
}

// Runs the door's settings step in the host, as start-up does.
LoadResult loadConfig(VirtualHost& host);

// 2024-03-15 13:45:36 UTC; the virtual host's local time is UTC. DOS keeps it
// as the date word 0x586F and the time word 0x6DB2.
inline constexpr std::time_t kIniMoment = 1710510336;
inline constexpr std::uint16_t kIniDateWord = 0x586F;
inline constexpr std::uint16_t kIniTimeWord = 0x6DB2;

// The 32 FadeColor lines, entry [i][j] = 16 * i + j + 1, written last palette first.
std::string fadeColorLines();
// Only the keys a working INI needs: NumChatters 2, the fade colours, CTRL-E_Eliza 1.
std::string requiredKeys();

// Writes LORVEX.INI into the home directory and gives it the modification time moment.
void writeIni(VirtualHost& host, std::string_view text, std::time_t moment = kIniMoment);
void setHomeFileTime(VirtualHost& host, const std::string& name, std::time_t moment);

// The 25 rows of a screen, one after the other, so that a wrapped message reads on.
std::string screenText(const ansi::CellGrid& screen);

// An expected LORVEX.BCF, built byte by byte at the documented offsets.
class ImageBytes {
 public:
  ImageBytes();
  ImageBytes& byte(std::size_t offset, std::uint8_t value);
  ImageBytes& word(std::size_t offset, std::uint16_t value);  // little-endian
  ImageBytes& text(std::size_t offset, std::string_view value);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Fails with the offset and both values of every byte that differs.
void expectSameImage(const std::string& actual, const std::string& expected);

}  // namespace lorvex::test
