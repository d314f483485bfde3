// The BIOS cursor shapes the editor uses, and how a terminal shows them.
#pragma once

#include <cstdint>

namespace lorvex::editor {

// High byte the start scan line, low byte the end scan line, as the video BIOS takes them.
inline constexpr std::uint16_t kCursorNormal = 0x0607;
inline constexpr std::uint16_t kCursorBlock = 0x000A;
inline constexpr std::uint16_t kCursorHidden = 0x2000;

enum class CursorLook { kUnderline, kBlock, kHidden };

// Bit 5 of the start line turns the cursor off; a cursor starting in the upper
// half of the cell is a block, any other an underline.
constexpr CursorLook cursorLook(std::uint16_t shape) {
  const int start = shape >> 8;
  if ((start & 0x20) != 0) return CursorLook::kHidden;
  return (start & 0x1F) < 4 ? CursorLook::kBlock : CursorLook::kUnderline;
}

}  // namespace lorvex::editor
