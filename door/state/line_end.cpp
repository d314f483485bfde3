/*
 * Shortens the string in place; without CR or LF it stays unchanged.
 */
#include "door/state/line_end.h"

namespace lorvex {

void CutAtLineEnd(std::string& text) {
  const auto end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
}

}  // namespace lorvex
