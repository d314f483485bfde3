/*
 * Supplies the screen tests with fixed settings, fixed moments and checks that read a grid cell by
 * cell. A test changes the fixture's config_, chatter_ and chat_, then calls inDoor, which copies
 * all three into a new Door before it runs the test's code. Later changes to the members don't
 * reach that door, and the door's own changes don't come back. The screens belong to host_, so
 * they can still be checked once inDoor returns.
 */
#include "tests/screen/screen_fixture.h"

#include <cstring>

namespace lorvex::testing {

std::time_t atTime(int hour, int minute, int second) {
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 11;
  moment.tm_mday = 22;
  moment.tm_hour = hour;
  moment.tm_min = minute;
  moment.tm_sec = second;
  // timegm reads the fields as UTC whatever zone the machine is in; tm_mon counts from 0, so 11 is
  // December.
  return timegm(&moment);
}

::testing::AssertionResult cellsAre(const ansi::CellGrid& grid, int column, int row, std::string_view text,
                                    std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    const ansi::Cell& cell = grid.at(at, row);
    const auto glyph = static_cast<std::uint8_t>(text[i]);
    if (cell.glyph != glyph || cell.attribute != attribute) {
      // std::hex stays on in the stream, so the expected glyph needs std::dec; int{} prints the
      // bytes as numbers, not characters.
      return ::testing::AssertionFailure()
             << "cell (" << at << ", " << row << ") holds " << int{cell.glyph} << " in " << std::hex
             << int{cell.attribute} << ", expected " << std::dec << int{glyph} << " in " << std::hex
             << int{attribute} << "; the row reads \"" << grid.rowText(row) << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blanksAre(const ansi::CellGrid& grid, int column, int last, int row,
                                     std::uint8_t attribute) {
  // Both ends count: columns 5 to 80 make 80 - 5 + 1 = 76 blanks. A last below column - 1 would
  // wrap to a huge count.
  return cellsAre(grid, column, row, std::string(static_cast<std::size_t>(last - column + 1), ' '), attribute);
}

ChatterDef plainChatter() {
  ChatterDef def;
  def.FileVersion = 21;
  def.Window[0] = {3, 2, 50, 8};
  def.Window[1] = {3, 12, 50, 18};
  def.UpperColor = 0x0F;
  def.LowerColor = 0x07;
  def.DigitsColor = 0x0E;
  def.PunctColor = 0x08;
  def.RestColor = 0x0D;
  def.ClockRow = 1;
  def.ClockColor = 0x0F;
  def.ColonColor = 0x87;
  def.NameRow = {1, 1};
  def.NameColumn = {0, 40};
  def.NameTemplate = {"@X09[@X0B~s@X09]", "@X09[@X0B~u@X09]"};
  return def;
}

ScreenTest::ScreenTest() {
  const std::string home = host_.homeDir().string();
  // The array's last byte is left alone, so a path cut short still ends at the zero from
  // config_{}.
  std::strncpy(config_.LorvexPath, home.c_str(), sizeof config_.LorvexPath - 1);
  config_.StatNormalColor = 0x5F;
  config_.StatHighColor = 0x5B;
  config_.StatLoggingColor = 0x5D;
  config_.StatElizaColor = 0x5E;
  config_.StatMonologueColor = 0x5A;
  config_.KeepLines = 3;
  // The alternate set off, as start-up leaves it.
  for (std::size_t ch = 0; ch < chat_.OutputCharMap.size(); ++ch) chat_.OutputCharMap[ch] = static_cast<std::uint8_t>(ch);
}

void ScreenTest::inDoor(const std::function<void(Door&)>& body) {
  host_.run([&](Host& bound, const std::vector<std::string>&) {
    Door door(bound, host_.environment());
    door.config = config_;
    door.chatter = chatter_;
    door.chat = chat_;
    body(door);
    return 0;
  });
}

}  // namespace lorvex::testing
