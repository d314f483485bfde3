#include "bbshost/terminal/terminal_type.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lorvex::bbshost {
namespace {

// Names BBS terminals give, matched as a prefix without regard to case.
// AVATAR is a code page 437 BBS emulation (Qodem's "avatar", IcyTerm's "AVATAR").
constexpr std::string_view kCp437Terminals[] = {"ansi",    "pcansi", "syncterm", "cterm",  "netrunner",
                                                "mtelnet", "qodem",  "scoansi",  "ibm437", "avatar"};

}  // namespace

ansi::Charset charsetForTerminalType(std::string_view terminalType) {
  std::string lower(terminalType);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string_view name : kCp437Terminals) {
    if (lower.starts_with(name)) return ansi::Charset::cp437;
  }
  return ansi::Charset::utf8;
}

}  // namespace lorvex::bbshost
