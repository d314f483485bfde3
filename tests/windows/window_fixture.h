// A door in the virtual host with two small windows side by side, for
// driving the window engine directly.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "bbshost/virtual/virtual_host.h"
#include "door/state/door.h"

namespace lorvex::testing {

// The sysop's window: columns 2 to 11 (Right 12), rows 2 to 11.
inline constexpr ChatterRect kSysopRect{2, 2, 12, 11};
// The caller's window: columns 42 to 51 (Right 52), rows 2 to 11.
inline constexpr ChatterRect kCallerRect{42, 2, 52, 11};

inline constexpr std::uint8_t kUpper = 0x0F;
inline constexpr std::uint8_t kLower = 0x07;
inline constexpr std::uint8_t kDigits = 0x0E;
inline constexpr std::uint8_t kPunct = 0x08;
inline constexpr std::uint8_t kRest = 0x03;

// Types keys through the engine: '\r' Enter, '\b' Backspace, ' ' Space,
// everything else TypeChar.
void typeKeys(Door& door, std::string_view keys);

class WindowTest : public ::testing::Test {
 protected:
  // Runs body on a door with the windows above, freshly reset; Logging on,
  // KeepLines 3, Normal colours, fade palette 0 = 8, 7, 15, 14.
  void inDoor(const std::function<void(Door&)>& body);

  // The glyphs of the ten columns of a sysop window row.
  std::string sysopRow(int row) const { return host_.sysopText(kSysopRect.Left, row, 10); }
  std::uint8_t sysopAttribute(int column, int row) const {
    return host_.sysopScreen().at(column, row).attribute;
  }
  std::string logText() const { return host_.readLogFile(); }

  VirtualHost host_;
};

}  // namespace lorvex::testing
