// Rewriting a file so that a crash or a full disk never leaves half of it.
#pragma once

#include <string>
#include <string_view>

namespace lorvex {

// Writes bytes to a new temporary file next to path and renames it over path.
// On any failure the old file is left as it was, the temporary file is
// removed, and the result is false.
bool replaceFile(const std::string& path, std::string_view bytes);

}  // namespace lorvex
