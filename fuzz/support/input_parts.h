// A fuzzer's input as several files or streams at once: the parts are cut at
// a separator line that no real file of ours holds, so a seed is written by
// hand as the files one after the other.
#pragma once

#include <string_view>
#include <vector>

namespace lorvex::fuzzing {

// "\n" "=====" "\n" between two parts.
inline constexpr std::string_view kPartSeparator = "\n=====\n";

// The input cut at each separator into exactly count parts: missing parts
// are empty, and what follows the last separator wanted stays in the last part.
std::vector<std::string_view> inputParts(std::string_view input, std::size_t count);

}  // namespace lorvex::fuzzing
