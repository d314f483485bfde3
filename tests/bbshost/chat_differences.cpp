/*
 * Compares two screens cell by cell over the chat's rows and describes the differences as text. If
 * the web client's screen reports an error, that error is returned instead of a comparison.
 */
#include "tests/bbshost/chat_differences.h"

#include <sstream>

#include "bbshost/terminal/cell_look.h"

namespace lorvex::bbshost::testing {

std::string chatDifferences(const XtermScreen& web, const VtermScreen& sysop) {
  if (!web.error().empty()) return web.error();
  std::ostringstream text;
  int differing = 0;
  for (int row = 1; row <= kChatRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const ansi::Cell wanted = sysop.cell(column, row);
      const ansi::Cell seen = web.cell(column, row);
      // Only unlike cells raise the count, and from the ninth on they are counted but not printed:
      // ten give eight lines and "... 10 cells differ".
      if (looksAlike(wanted, seen) || ++differing > 8) continue;
      text << "(" << column << "," << row << ") sysop " << int{wanted.glyph} << "/" << std::hex
           << int{wanted.attribute} << std::dec << ", web client " << int{seen.glyph} << "/" << std::hex
           << int{seen.attribute} << std::dec << "\n";
    }
  }
  if (differing > 8) text << "... " << differing << " cells differ\n";
  return text.str();
}

}  // namespace lorvex::bbshost::testing
