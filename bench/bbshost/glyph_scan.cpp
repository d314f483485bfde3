/*
 * Steps through the stream byte by byte with a small state machine and compares the glyph only
 * with bytes met in the text state.
 */
#include "bench/bbshost/glyph_scan.h"

namespace lorvex::bbshost::bench {

bool GlyphScan::feed(std::string_view bytes, char glyph) {
  bool seen = false;
  for (const char byte : bytes) {
    switch (state_) {
      case State::text:
        if (byte == '\x1b') state_ = State::escape;
        else seen = seen || byte == glyph;
        break;
      case State::escape:
        if (byte == '[') state_ = State::csi;
        else if (byte == ']') state_ = State::osc;
        else if (byte == '(' || byte == ')' || byte == '#' || byte == '%') state_ = State::escapeOneMore;
        else state_ = State::text;  // ESC 7, ESC 8, ESC c, ...
        break;
      // In ESC ( B the B selects a character set and is not printed.
      case State::escapeOneMore: state_ = State::text; break;
      case State::csi:
        // In ESC [ 1;31m the digits and the semicolon lie below 0x40, so skipping goes on until
        // the m.
        if (byte >= 0x40 && byte <= 0x7e) state_ = State::text;  // the final byte
        break;
      case State::osc:
        if (byte == '\a' || byte == '\x1b') state_ = State::text;  // BEL, or ESC of ESC backslash
        break;
    }
  }
  return seen;
}

}  // namespace lorvex::bbshost::bench
