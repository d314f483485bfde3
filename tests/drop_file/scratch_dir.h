// What the drop-file tests share: a scratch directory, their fixtures, CR LF text.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "tests/files/scratch_folder.h"

namespace lorvex::testing {

// A directory of its own for one test: the files tests' scratch folder.
using ScratchDir = files::testing::ScratchFolder;

inline std::string readFixture(const std::string& name) {
  std::ifstream file(std::string(LORVEX_SOURCE_DIR) + "/tests/drop_file/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string withCrLf(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace lorvex::testing
