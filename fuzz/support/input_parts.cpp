/*
 * Cuts views off the input's front; its bytes must outlive them.
 */
#include "fuzz/support/input_parts.h"

namespace lorvex::fuzzing {

std::vector<std::string_view> inputParts(std::string_view input, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t cut = input.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    parts.push_back(input.substr(0, cut));
    input.remove_prefix(cut + kPartSeparator.size());
  }
  parts.push_back(input);
  // One cut with count 8 leaves two parts; six empty views follow.
  parts.resize(count);
  return parts;
}

}  // namespace lorvex::fuzzing
