#include "door/state/terminal_safe_text.h"

namespace lorvex {

// Bytes are replaced one for one, so the length holds; neighbours are read from text, not from the
// changed copy.
std::string withoutTerminalControls(const std::string& text) {
  std::string kept = text;
  const auto at = [&text](std::size_t i) -> unsigned char {
    // Past the end reads as 0, so a final lone CR becomes "?" while a final 0xC2 stays.
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = at(i);
    const bool lineEnd = (byte == '\r' && at(i + 1) == '\n') || (byte == '\n' && i > 0 && at(i - 1) == '\r');
    const bool c0 = (byte < 0x20 || byte == 0x7F) && !lineEnd;
    const bool c1 = byte == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F;
    if (c0 || c1) kept[i] = '?';
  }
  return kept;
}

}  // namespace lorvex
