// How a caller's typed bytes are read: one byte a key, or UTF-8 too.
#pragma once

#include <string>

#include "ansi/charset.h"

namespace lorvex::bbshost {

// The key decoder reads a code page 437 caller's valid UTF-8 sequences as the
// characters they encode, since a BBS may pass a UTF-8 terminal's keys
// through as they are (automatic). A caller known to send code page 437 only
// keeps every byte a key of its own (cp437).
enum class CallerKeys { automatic, cp437 };

// The bytes a caller typed, as the key decoder is to get them. With cp437 on
// a code page 437 caller, each byte from 0x80 up goes on as the UTF-8 of its
// glyph, which the decoder reads back as that one byte: two such bytes can
// then never be taken for one UTF-8 character.
std::string typedBytes(std::string bytes, CallerKeys keys, ansi::Charset charset);

}  // namespace lorvex::bbshost
