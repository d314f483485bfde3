// A name from the caller, made safe to show and to keep: the one rule for
// the sysop's transfer screen, the host log and the names uploads land under.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorvex::transfer {

// Names are shown and kept at most this long (a file name's limit).
inline constexpr std::size_t kShownNameLength = 255;

// The name with every character a terminal could take as a control (C0,
// DEL, C1) and every byte that is not part of valid UTF-8 as '?', cut at
// kShownNameLength bytes between characters. Whatever the caller sent, the
// result can reach a terminal (`ls` of the upload directory, the log viewed
// with cat) only as text.
std::string shownName(std::string_view name);

}  // namespace lorvex::transfer
