// Runs door code in the virtual host and checks cells of what each side sees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "ansi/cell_grid.h"
#include "bbshost/virtual/virtual_host.h"
#include "door/state/door.h"

namespace lorvex::testing {

// A moment of 2026-12-22 in UTC, the virtual host's local time.
std::time_t atTime(int hour, int minute, int second = 0);

// The glyphs and attribute of `text.size()` cells from (column, row).
::testing::AssertionResult cellsAre(const ansi::CellGrid& grid, int column, int row, std::string_view text,
                                    std::uint8_t attribute);
// Every cell from (column, row) through (last, row) is a blank in attribute.
::testing::AssertionResult blanksAre(const ansi::CellGrid& grid, int column, int last, int row,
                                     std::uint8_t attribute);

// A plain chatter: two windows, names and clock off, LowerColor 0x07.
ChatterDef plainChatter();

class ScreenTest : public ::testing::Test {
 protected:
  // Runs body with a door whose settings and chatter are those below.
  void inDoor(const std::function<void(Door&)>& body);

  VirtualHost host_;
  DoorConfig config_{};
  ChatterDef chatter_ = plainChatter();
  ChatState chat_;

  ScreenTest();
};

}  // namespace lorvex::testing
