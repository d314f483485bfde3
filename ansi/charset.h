// How a terminal takes text.
#pragma once

namespace lorvex::ansi {

// cp437: bytes are PC glyphs as they are (BBS clients). utf8: every glyph
// travels as its Unicode character (modern terminals).
enum class Charset { cp437, utf8 };

}  // namespace lorvex::ansi
