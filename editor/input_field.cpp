// InputField: a prompt and a short entry field of direct cell writes.
#include <string>

#include "ansi/pc_keys.h"
#include "editor/screen_unit.h"

namespace lorvex::editor {

// Holds two states: the text drawn on screen and typed, which starts empty even though the default
// is shown. position moves in step with typed, one cell for each character.
std::string ScreenUnit::InputField(int column, int row, std::uint8_t fieldAttribute, std::uint8_t promptAttribute,
                                   std::string_view defaultText, std::string_view prompt, std::uint16_t maxLength,
                                   std::string_view allowed) {
  WriteAt(column, row, promptAttribute, prompt);
  int position = column + static_cast<int>(prompt.size());
  const std::string filler(1, static_cast<char>(fieldFiller_));
  // The whole field is filled first and the default laid over it, so with a maxLength of 5 and the
  // default "12" three filler cells stay visible.
  WriteAt(position, row, fieldAttribute, std::string(maxLength, static_cast<char>(fieldFiller_)));
  WriteAt(position, row, fieldAttribute, defaultText);
  const auto accepted = [&](std::uint8_t key) {
    return key == ansi::kKeyBackspace || key == ansi::kKeyEnter || allowed.find(static_cast<char>(key)) != std::string_view::npos;
  };
  std::string typed;
  for (;;) {
    PlaceCursor(position, row);
    std::uint8_t key = ReadRawKey();
    while (!accepted(key)) key = ReadRawKey();
    if (key == ansi::kKeyEnter) break;
    if (key == ansi::kKeyBackspace) {
      // With nothing typed there is nothing to take back, so the cursor can't step left into the
      // prompt.
      if (typed.empty()) continue;
      typed.pop_back();
      WriteAt(--position, row, fieldAttribute, filler);
    } else if (typed.size() < maxLength) {
      WriteAt(position++, row, fieldAttribute, std::string(1, static_cast<char>(key)));
      typed.push_back(static_cast<char>(key));
    }
  }
  // Backspacing everything away counts as typing nothing: 7, Backspace, Enter gives the default,
  // never an empty text.
  return typed.empty() ? std::string(defaultText) : typed;
}

}  // namespace lorvex::editor
