// Colour modes (Normal, FreakOut, Fade, MaftFade) for typed characters.
#pragma once

#include <cstdint>

namespace lorvex {

struct Door;

enum class ColorModeKind : std::uint8_t { kNormal = 0, kFreakOut = 1, kFade = 2, kMaftFade = 3 };

// Sets the attribute for the typed character ch in the current colour mode
// (MaftFade also shows its animation unless Retyping); updates CurrentAttribute.
// Any other ColorMode changes nothing.
void SetCharColor(Door& door, std::uint8_t ch);

}  // namespace lorvex
