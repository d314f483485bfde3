// The values a chatter gets for every field left at 0 or empty.
#include <cstdint>
#include <string>

#include "editor/chatter_file.h"

namespace lorvex::editor {
namespace {

// Zero counts as unset, so a stored colour of 0 is replaced too.
void orDefault(std::uint8_t& value, std::uint8_t fallback) {
  if (value == 0) value = fallback;
}

// An emptied description or name template comes back as its default here.
void orDefault(std::string& value, const std::string& fallback) {
  if (value.empty()) value = fallback;
}

// Edges are filled one by one: a window with only Right at 0 takes that edge from fallback and
// keeps its other three.
void orDefault(ChatterRect& window, const ChatterRect& fallback) {
  orDefault(window.Left, fallback.Left);
  orDefault(window.Top, fallback.Top);
  orDefault(window.Right, fallback.Right);
  orDefault(window.Bottom, fallback.Bottom);
}

}  // namespace

// ClockColumn, NameColumn[0] and the alignments have none: 0 means something there.
void applyChatterDefaults(ChatterDef& chatter, int chatterNumber) {
  orDefault(chatter.Window[0], ChatterRect{3, 2, 50, 8});
  orDefault(chatter.Window[1], ChatterRect{3, 12, 50, 18});
  orDefault(chatter.UpperColor, 15);
  orDefault(chatter.LowerColor, 7);
  orDefault(chatter.DigitsColor, 14);
  orDefault(chatter.PunctColor, 8);
  orDefault(chatter.RestColor, 13);
  // Filled even when ClockColumn is 0, so a row is ready once a column is set.
  orDefault(chatter.ClockRow, 1);
  orDefault(chatter.ClockColor, 15);
  orDefault(chatter.ColonColor, 0x87);
  // The number tells undescribed chatters apart: chatter 7 becomes "ANSi #7".
  orDefault(chatter.Description, "ANSi #" + std::to_string(chatterNumber));
  orDefault(chatter.NameRow[0], 1);
  orDefault(chatter.NameColumn[1], 40);
  orDefault(chatter.NameRow[1], 1);
  orDefault(chatter.NameTemplate[0], "@X09[@X0B~s@X09]");
  orDefault(chatter.NameTemplate[1], "@X09[@X0B~u@X09]");
}

}  // namespace lorvex::editor
