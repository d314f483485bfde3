// Text helpers of the screen unit: filled, centred and numeric texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvex::editor {

// count copies of c.
std::string Replicate(char c, std::uint8_t count);

// Exactly width characters: the text at position (width - length) div 2 + 1,
// pad characters around it (the odd one on the right). A text longer than the
// width is cut to it.
std::string CenterText(std::string_view text, std::uint8_t width, char pad);

// The number in decimal, a minus sign before a negative one.
std::string IntToText(std::int16_t number);

// The decimal digits as a 16-bit number; 0 when the text is not all digits.
std::int16_t TextToInt(std::string_view text);

// The attribute of the colour code "@X" h l: 16 v(h) + v(l) modulo 256, where
// v is the digit's value for "0"-"9" and c - 55 for any other character c.
std::uint8_t colorCodeValue(char high, char low);

}  // namespace lorvex::editor
