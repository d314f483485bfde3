#include "editor/preview.h"

#include <cstdint>
#include <optional>

#include "editor/screen_text.h"

namespace lorvex::editor {
namespace {

// "@X" needs both digits after it to be a colour code.
bool colourCodeAt(std::string_view text, std::size_t i) {
  return text[i] == '@' && i + 3 < text.size() && text[i + 1] == 'X';
}

// Where the field's text starts for its alignment; empty for an unknown one,
// which leaves the cursor where it stands.
std::optional<int> startColumn(const ChatterDef& chatter, int side) {
  const std::string& nameTemplate = chatter.NameTemplate[static_cast<std::size_t>(side)];
  const int column = chatter.NameColumn[static_cast<std::size_t>(side)];
  const int slack = TemplateWidth(nameTemplate, true) - TemplateWidth(nameTemplate, false);
  switch (chatter.NameAlign[static_cast<std::size_t>(side)]) {
    case 0: return column;
    case 1: return column + slack;
    case 2: return column + slack / 2;
    default: return std::nullopt;
  }
}

}  // namespace

std::string_view sampleText(char macroLetter) {
  switch (macroLetter) {
    case 's': return "Vandelhimbrick";
    case 'S': return "ZEK";
    case 'u': return "Pelburtonsquavey";
    case 'U': return "Quillox";
    default: return "";
  }
}

// Counted in full, without wrapping at 256: a template of many macros must
// look as wide as it is, or a field could be placed where it does not fit.
int TemplateWidth(std::string_view nameTemplate, bool widest) {
  int width = 0;
  std::size_t i = 0;
  while (i < nameTemplate.size()) {
    const char c = nameTemplate[i];
    const bool last = i + 1 == nameTemplate.size();
    if (colourCodeAt(nameTemplate, i)) {
      i += 4;
    } else if ((c == '@' || c == '~') && last) {
      ++i;
    } else if (c == '@') {
      width += 2;
      i += 2;
    } else if (c == '~') {
      width += widest ? kNameMacroWidth : static_cast<int>(sampleText(nameTemplate[i + 1]).size());
      i += 2;
    } else {
      width += 1;
      ++i;
    }
  }
  return width;
}

// A template of many macros may run on past the last cell of the screen: the
// rest is drawn without scrolling the picture away.
void RenderTemplate(ScreenUnit& unit, std::string_view nameTemplate) {
  Console& console = unit.console();
  std::size_t i = 0;
  while (i < nameTemplate.size()) {
    const char c = nameTemplate[i];
    const bool last = i + 1 == nameTemplate.size();
    if (colourCodeAt(nameTemplate, i)) {
      console.setAttribute(colorCodeValue(nameTemplate[i + 2], nameTemplate[i + 3]));
      i += 4;
    } else if (c == '~') {
      if (!last) console.writeWithoutScrolling(sampleText(nameTemplate[i + 1]));
      i += 2;
    } else if (c == '@' && !last) {
      console.writeWithoutScrolling(nameTemplate.substr(i, 2));
      i += 2;
    } else {
      console.writeWithoutScrolling(static_cast<std::uint8_t>(c));
      ++i;
    }
  }
}

void DrawPreview(ScreenUnit& unit, const ChatterDef& chatter) {
  if (chatter.NameColumn[0] > 0) {
    for (int side = 0; side < 2; ++side) {
      if (const auto column = startColumn(chatter, side)) {
        unit.console().moveTo(*column, chatter.NameRow[static_cast<std::size_t>(side)]);
      }
      RenderTemplate(unit, chatter.NameTemplate[static_cast<std::size_t>(side)]);
    }
  }
  if (chatter.ClockColumn > 0) {
    unit.WriteAt(chatter.ClockColumn, chatter.ClockRow, chatter.ClockColor, "22 04");
    unit.WriteAt(chatter.ClockColumn + 2, chatter.ClockRow, chatter.ColonColor, ":");
  }
}

}  // namespace lorvex::editor
