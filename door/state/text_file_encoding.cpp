/*
 * One test of the whole file picks the conversion for reading, and its result can be passed to
 * fileTextOf for writing.
 */
#include "door/state/text_file_encoding.h"

#include <algorithm>

#include "ansi/cp437.h"

namespace lorvex {

bool isUtf8File(std::string_view bytes) {
  const bool beyondAscii =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return beyondAscii && ansi::isUtf8(bytes);
}

std::string cp437FileText(std::string_view bytes) {
  return isUtf8File(bytes) ? ansi::utf8ToCp437(bytes) : std::string(bytes);
}

std::string fileTextOf(std::string_view cp437, bool utf8File) {
  return utf8File ? ansi::cp437ToUtf8(cp437) : std::string(cp437);
}

}  // namespace lorvex
