// Whether a glyph reached a terminal's screen: the terminal's byte stream
// read as text, escape sequences skipped, so that the 'm' of an SGR or the
// 'H' of a cursor move is not taken for a typed letter.
#pragma once

#include <string_view>

namespace lorvex::bbshost::bench {

class GlyphScan {
 public:
  // True when glyph (ASCII) is printed by bytes; a sequence cut between two
  // reads is finished by the next.
  bool feed(std::string_view bytes, char glyph);

 private:
  enum class State { text, escape, escapeOneMore, csi, osc };
  State state_ = State::text;
};

}  // namespace lorvex::bbshost::bench
