// Text about the caller from outside the host (a drop file, the BBS's
// command line): the caller may have chosen it, and the door shows it, logs
// it and types it in Eliza's replies.
#pragma once

#include <string>
#include <string_view>

namespace lorvex::bbshost {

// The text without its control characters (C0 and DEL), which could act on
// a terminal that shows it or on one that shows a log holding it.
std::string withoutControls(std::string_view text);
// The same for UTF-8 text, which also loses its C1 controls (U+0080 to
// U+009F, 0xC2 then 0x80 to 0x9F), a CSI or an OSC to a UTF-8 terminal.
std::string withoutUtf8Controls(std::string_view text);

}  // namespace lorvex::bbshost
