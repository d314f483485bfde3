// The two name fields: name templates, their widths and their alignment.
#include <algorithm>

#include "door/screen/chat_screen_parts.h"
#include "door/state/color_code_printer.h"
#include "door/state/door.h"

namespace lorvex {
namespace {

enum class ElementKind {
  kColorCode,  // "@X" and two characters: sets the attribute, prints nothing
  kAtPair,     // "@" and another character: both printed
  kLoneAt,     // "@" as the last character: printed, but counted 0 wide
  kMacro,      // "~" and a letter: a name, or nothing for an unknown letter
  kLiteral,    // any other character
};

struct Element {
  ElementKind kind;
  char first = 0;
  char second = 0;
};

// Calls visit for each element of a template in order. A colour code cut
// short by the end of the template ("@X", "@X" and one character) and a "~"
// as the last character end it without printing anything. "@X" takes any two
// characters as its digits, so the width agrees with what is printed.
template <typename Visit>
void forEachElement(const std::string& text, Visit&& visit) {
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const char c = text[i];
    const std::size_t left = size - i - 1;  // characters after c
    if (c == '@' && left == 0) {
      visit(Element{ElementKind::kLoneAt});
      return;
    }
    if (c == '@' && text[i + 1] == 'X') {
      if (left < 3) return;
      visit(Element{ElementKind::kColorCode, text[i + 2], text[i + 3]});
      i += 4;
    } else if (c == '@' || c == '~') {
      if (left == 0) return;
      visit(Element{c == '@' ? ElementKind::kAtPair : ElementKind::kMacro, text[i + 1]});
      i += 2;
    } else {
      visit(Element{ElementKind::kLiteral, c});
      i += 1;
    }
  }
}

// What "~s", "~S", "~u" and "~U" print; other letters print nothing.
std::string macroText(const Door& door, char letter) {
  const LorvexUserRecord& user = door.host.HostUser();
  switch (letter) {
    case 's': return door.host.HostSysopName();
    case 'S': return configText(door.config.SysopAlias);
    case 'u': return userField(user.Name, sizeof user.Name);
    case 'U': return userField(user.Alias, sizeof user.Alias);
    default: return {};
  }
}

int elementWidth(const Door& door, const Element& element, bool reserved) {
  switch (element.kind) {
    case ElementKind::kColorCode:
    case ElementKind::kLoneAt: return 0;
    case ElementKind::kAtPair: return 2;
    case ElementKind::kMacro:
      return reserved ? kNameMacroWidth : static_cast<int>(macroText(door, element.first).size());
    case ElementKind::kLiteral: return 1;
  }
  return 0;
}

// Glyphs go out while they land on the name's row: one past column 80 would
// wrap onto the next row and over the picture there.
class RowPen {
 public:
  RowPen(Host& host, int column) : host_(host), column_(column) {}

  void put(char glyph) {
    if (column_ <= kLastColumn) host_.HostPutChar(static_cast<std::uint8_t>(glyph));
    ++column_;
  }
  void put(const std::string& glyphs) {
    for (const char glyph : glyphs) put(glyph);
  }

 private:
  static constexpr int kLastColumn = 80;
  Host& host_;
  int column_;
};

void renderElement(Door& door, RowPen& pen, const Element& element) {
  switch (element.kind) {
    case ElementKind::kColorCode: door.useAttribute(colorCodeAttribute(element.first, element.second)); break;
    case ElementKind::kAtPair:
      pen.put('@');
      pen.put(element.first);
      break;
    case ElementKind::kLoneAt: pen.put('@'); break;
    case ElementKind::kMacro: pen.put(macroText(door, element.first)); break;
    case ElementKind::kLiteral: pen.put(element.first); break;
  }
}

// The field spans NameColumn to NameColumn + R - 1; a right-justified name
// ends at its last column. An alignment above 2 is taken as left-justified,
// and a start left of column 1 (a long name near the left edge) is clamped
// to column 1.
int startColumn(int column, std::uint8_t align, int width, int reservedWidth) {
  int start = column;
  if (align == 1) start = column + reservedWidth - width;
  if (align == 2) start = column + (reservedWidth - width) / 2;
  return std::max(start, 1);
}

void drawName(Door& door, std::size_t side) {
  const ChatterDef& def = door.chatter;
  const std::string& nameTemplate = def.NameTemplate[side];
  const int width = TemplateWidth(door, nameTemplate, false);
  const int reservedWidth = TemplateWidth(door, nameTemplate, true);
  const int column = startColumn(def.NameColumn[side], def.NameAlign[side], width, reservedWidth);
  door.host.HostGotoXY(column, def.NameRow[side]);
  RenderTemplate(door, nameTemplate, column);
}

}  // namespace

int TemplateWidth(const Door& door, const std::string& nameTemplate, bool reserved) {
  int width = 0;
  forEachElement(nameTemplate, [&](const Element& element) { width += elementWidth(door, element, reserved); });
  return width;
}

void RenderTemplate(Door& door, const std::string& nameTemplate, int column) {
  RowPen pen(door.host, column);
  forEachElement(nameTemplate, [&](const Element& element) { renderElement(door, pen, element); });
}

// A NameColumn[0] of 0 switches both names off.
void DrawNames(Door& door) {
  if (door.chatter.NameColumn[0] == 0) return;
  drawName(door, 0);
  drawName(door, 1);
}

}  // namespace lorvex
