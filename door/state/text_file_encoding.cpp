#include "door/state/text_file_encoding.h"

#include <utility>

#include "ansi/cp437.h"

namespace lorvex {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The second byte's range that keeps out overlong forms, surrogates and code
// points past U+10FFFF.
std::pair<unsigned char, unsigned char> secondByteRange(unsigned char lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

// The length of the well-formed sequence at position, or 0.
std::size_t sequenceAt(std::string_view bytes, std::size_t position) {
  const auto lead = static_cast<unsigned char>(bytes[position]);
  const std::size_t length = ansi::utf8SequenceLength(lead);
  if (length == 0 || bytes.size() - position < length) return 0;
  const auto [low, high] = secondByteRange(lead);
  const auto second = static_cast<unsigned char>(bytes[position + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!isContinuation(static_cast<unsigned char>(bytes[position + i]))) return 0;
  }
  return length;
}

}  // namespace

bool isUtf8File(std::string_view bytes) {
  bool beyondAscii = false;
  for (std::size_t position = 0; position < bytes.size();) {
    if (static_cast<unsigned char>(bytes[position]) < 0x80) {
      ++position;
      continue;
    }
    const std::size_t length = sequenceAt(bytes, position);
    if (length == 0) return false;
    beyondAscii = true;
    position += length;
  }
  return beyondAscii;
}

std::string cp437FileText(std::string_view bytes) {
  return isUtf8File(bytes) ? ansi::utf8ToCp437(bytes) : std::string(bytes);
}

std::string fileTextOf(std::string_view cp437, bool utf8File) {
  return utf8File ? ansi::cp437ToUtf8(cp437) : std::string(cp437);
}

}  // namespace lorvex
