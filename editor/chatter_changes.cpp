/*
 * Merges a save with what the disk holds by comparing whole parts: each selector ties a part's
 * fields into a tuple of references, which serves for reading and assigning alike.
 */
#include "editor/chatter_changes.h"

#include <tuple>

namespace lorvex::editor {
namespace {

// Each part names its fields in any ChatterDef, const or not.
constexpr auto kWindows = [](auto& d) { return std::tie(d.Window); };
constexpr auto kColors = [](auto& d) {
  return std::tie(d.UpperColor, d.LowerColor, d.DigitsColor, d.PunctColor, d.RestColor);
};
constexpr auto kClock = [](auto& d) { return std::tie(d.ClockColumn, d.ClockRow, d.ClockColor, d.ColonColor); };
constexpr auto kDescription = [](auto& d) { return std::tie(d.Description); };
constexpr auto kNames = [](auto& d) { return std::tie(d.NameColumn, d.NameRow, d.NameTemplate, d.NameAlign); };

}  // namespace

ChatterDef withChangesOf(const ChatterDef& loaded, const ChatterDef& edited, const ChatterDef& onDisk) {
  ChatterDef saved = edited;
  const auto takeUnedited = [&](auto part) {
    // Assigning the tuple writes through into saved. With the colours untouched here, all five
    // come from onDisk; with one of them changed, all five stay as edited.
    if (part(edited) == part(loaded)) part(saved) = part(onDisk);
  };
  takeUnedited(kWindows);
  takeUnedited(kColors);
  takeUnedited(kClock);
  takeUnedited(kDescription);
  takeUnedited(kNames);
  return saved;
}

}  // namespace lorvex::editor
