#include "ansi/pc_keys.h"

#include <string_view>

namespace lorvex::ansi {
namespace {

// The PC keyboard's letter rows, each with the scan code of its first key.
struct KeyRow {
  std::string_view letters;
  int firstScanCode;
};
constexpr KeyRow kRows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}, {"123456789", 0x78}};
constexpr int kScanAlt0 = 0x81;

}  // namespace

int altScanCode(char c) {
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == '0') return kScanAlt0;
  for (const KeyRow& row : kRows) {
    const auto at = row.letters.find(lower);
    if (at != std::string_view::npos) return row.firstScanCode + static_cast<int>(at);
  }
  return 0;
}

}  // namespace lorvex::ansi
