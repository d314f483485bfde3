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

}  // namespace lorvex::bbshost
