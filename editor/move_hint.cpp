// What every field editor shares: the move hint and the menu key.
#include "editor/field_editors.h"
#include "editor/screen_text.h"

namespace lorvex::editor {

void WriteMoveHint(ScreenUnit& unit) {
  unit.WriteAt(1, 24, 0x4F, CenterText("Use cursor keys to move, [ENTER] to confirm", 79, ' '));
}

std::uint8_t readMenuKey(ScreenUnit& unit) {
  const std::uint8_t key = unit.ReadRawKey();
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

}  // namespace lorvex::editor
