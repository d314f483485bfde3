// CutAtLineEnd: a text ends at its first CR or LF.
#pragma once

#include <string>

namespace lorvex {

void CutAtLineEnd(std::string& text);

}  // namespace lorvex
