// EditField: the one-line input of the Xtra menu and the chatter prompt.
#include <cctype>
#include <utility>

#include "door/chat/side_screens.h"
#include "door/state/door.h"

namespace lorvex {
namespace {

constexpr std::size_t kWorkCapacity = 80;

}  // namespace

void EditField(Door& door, int column, int row, std::string& text, int width, std::uint8_t attribute, bool upper) {
  Host& host = door.host;
  host.HostGotoXY(column, row);
  host.HostSetColor(attribute);
  for (int i = 0; i < width; ++i) host.HostPutChar(' ');
  host.HostGotoXY(column, row);

  // Editing happens on a copy: Enter writes it back to text, Esc leaves text as it was.
  std::string work = text.substr(0, kWorkCapacity);
  host.HostPrintText(work);
  for (;;) {
    door.chat.LastKey = static_cast<std::uint8_t>(host.HostGetKey() & 0xFF);
    // The caller's keys are dropped here, though LastKey has already taken their value.
    if (host.HostKeyWasRemote()) continue;
    const std::uint8_t key = door.chat.LastKey;
    if (key == 8) {
      if (!work.empty()) {
        host.HostPrint("\b \b");
        work.pop_back();
      }
    } else if (key == 13) {
      text = work;
      return;
    } else if (key == kEsc) {
      // Both limits hold, the field's width and the 80 of the work buffer: with width 2 a third
      // character is ignored until Backspace makes room. Codes above 127 are accepted as
      // characters.
      return;
    } else if (key > 31 && std::cmp_less(work.size(), width) && work.size() < kWorkCapacity) {
      const auto typed = upper ? static_cast<std::uint8_t>(std::toupper(key)) : key;
      work.push_back(static_cast<char>(typed));
      host.HostPutChar(typed);
    }
  }
}

}  // namespace lorvex
