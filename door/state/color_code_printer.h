// Printing texts with "@X" colour codes through the host; shared with enterpex.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvex {

class Host;

// The attribute of the colour code "@X" H L.
std::uint8_t colorCodeAttribute(char high, char low);
void PrintColorCoded(Host& host, std::string_view text);
void PrintColorCodedLine(Host& host, std::string_view text);

}  // namespace lorvex
