/*
 * Scans a byte string from front to back and reports what falls outside a fixed vocabulary. At
 * each ESC, sequenceEnd cuts out one sequence, understoodSequence judges it whole, and the scan
 * resumes right behind it, so an unknown sequence gives one line and its tail is not reread as
 * text. Other bytes are judged singly.
 */
#include "tests/bbshost/ansi_sys_sequences.h"

#include <regex>

namespace lorvex::bbshost::testing {
namespace {

bool understoodSgr(const std::string& parameters) {
  if (parameters.empty()) return true;
  static const std::regex kCode("(0|1|5|3[0-7]|4[0-7])");
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = parameters.find(';', start);
    // An empty field matches no code, so "1;" and "0;;1" fail, though a wholly empty list (ESC[m)
    // has passed above. For the last field end is npos, and substr cuts the oversized count to
    // what is left.
    if (!std::regex_match(parameters.substr(start, end - start), kCode)) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// ESC[?7l, one glyph, ESC[?7h.
bool wrapOffForOneGlyph(std::string_view sequence) {
  constexpr std::string_view kOff = "\x1b[?7l";
  constexpr std::string_view kOn = "\x1b[?7h";
  if (sequence.size() != kOff.size() + 1 + kOn.size()) return false;
  const auto glyph = static_cast<unsigned char>(sequence[kOff.size()]);
  return sequence.starts_with(kOff) && sequence.ends_with(kOn) && glyph >= 0x20 && glyph != 0x7F;
}

bool understoodSequence(const std::string& sequence) {
  static const std::regex kMove("\x1b\\[([1-9][0-9]*)?[ABCD]");
  static const std::regex kPosition("\x1b\\[([1-9][0-9]*(;[1-9][0-9]*)?)?H");
  if (sequence == "\x1b[2J" || sequence == "\x1b[K") return true;
  if (std::regex_match(sequence, kMove) || std::regex_match(sequence, kPosition)) return true;
  if (wrapOffForOneGlyph(sequence)) return true;
  // ESC[0;31m leaves 0;31 to check. A sequence without the bracket is at most two bytes long, so
  // the length test keeps it out.
  return sequence.size() >= 3 && sequence.back() == 'm' && understoodSgr(sequence.substr(2, sequence.size() - 3));
}

// The ESC sequence from at: CSI parameters and intermediates up to a final
// byte; line wrap switched off runs on to where it is switched on again.
std::size_t sequenceEnd(std::string_view bytes, std::size_t at) {
  if (bytes.substr(at).starts_with("\x1b[?7l")) {
    const std::size_t on = bytes.find("\x1b[?7h", at + 1);
    return on == std::string_view::npos ? bytes.size() : on + 5;
  }
  std::size_t end = at + 1;
  if (end < bytes.size() && bytes[end] == '[') {
    ++end;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
  }
  // Input that stops before a final byte gives back the fragment, which matches no known form and
  // is therefore reported.
  return end < bytes.size() ? end + 1 : bytes.size();
}

std::string shown(std::string_view sequence) {
  std::string text;
  for (const char byte : sequence) text += byte == '\x1b' ? std::string("ESC") : std::string(1, byte);
  return text;
}

}  // namespace

std::string sequencesBeyondAnsiSys(std::string_view bytes) {
  std::string beyond;
  for (std::size_t at = 0; at < bytes.size();) {
    // Unsigned, or glyphs from 0x80 up would be negative where char is signed and pass for
    // controls below 0x20.
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1b) {
      const std::size_t end = sequenceEnd(bytes, at);
      const std::string sequence(bytes.substr(at, end - at));
      if (!understoodSequence(sequence)) beyond += shown(sequence) + "\n";
      at = end;
      continue;
    }
    const bool lineFeedAfterReturn = byte == '\n' && at > 0 && bytes[at - 1] == '\r';
    const bool understoodControl = byte == '\r' || byte == '\b' || byte == '\a' || lineFeedAfterReturn;
    if ((byte < 0x20 || byte == 0x7F) && !understoodControl) beyond += "control " + std::to_string(byte) + "\n";
    ++at;
  }
  return beyond;
}

}  // namespace lorvex::bbshost::testing
