// Text from outside (a caller's terminal type, the names in a drop file)
// made fit for the host log, which a sysop reads with cat or less.
#pragma once

#include <string>
#include <string_view>

namespace lorvex::bbshost {

// Printable UTF-8 passes as it is. C0 controls, DEL, C1 controls (as bytes
// and as UTF-8) and every byte that is not part of valid UTF-8 are written
// as \xNN, one for each byte: nothing in the text can act on the reader's
// terminal, and nothing of it is lost.
std::string printableLogText(std::string_view text);

}  // namespace lorvex::bbshost
