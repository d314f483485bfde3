#include "door/state/color_code_printer.h"

#include "host/host.h"

namespace lorvex {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The 8-bit arithmetic of the original printer: digits and A-F give the hex
// value; other characters give what the same sums make of them.
std::uint8_t colorCodeAttribute(char high, char low) {
  const auto h = static_cast<std::uint8_t>(high);
  const auto l = static_cast<std::uint8_t>(low);
  const unsigned highPart = isDigit(high) ? h * 16u : h * 16u + 0x90u;
  const unsigned attribute = isDigit(low) ? highPart + l - 0x30u : highPart + l - 0x37u;
  return static_cast<std::uint8_t>(attribute & 0xFFu);
}

// A code cut short by the end of the text ("@X" or "@X" and one character)
// prints nothing and sets no colour.
void PrintColorCoded(Host& host, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '@') {
      host.HostPutChar(static_cast<std::uint8_t>(c));
      continue;
    }
    if (i + 1 >= text.size()) return;
    if (text[i + 1] != 'X') {
      host.HostPutChar(static_cast<std::uint8_t>(text[i + 1]));
      ++i;
      continue;
    }
    if (i + 3 >= text.size()) return;
    host.HostSetColor(colorCodeAttribute(text[i + 2], text[i + 3]));
    i += 3;
  }
}

void PrintColorCodedLine(Host& host, std::string_view text) {
  PrintColorCoded(host, text);
  host.HostPrint("\n");
}

}  // namespace lorvex
