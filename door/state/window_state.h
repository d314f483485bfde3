// The state of the two chat windows: what each holds and where typing goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lorvex {

inline constexpr std::size_t kWordCapacity = 80;
inline constexpr std::size_t kRowCapacity = 80;
inline constexpr std::size_t kElizaInputCapacity = 300;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One chat window. Rows are kept by screen row (1 to 25; index 0 unused).
struct ChatWindow {
  std::uint8_t CursorColumn = 1;
  std::uint8_t CursorRow = 1;
  std::string Word;  // at most kWordCapacity characters; WordLength is Word.size()
  std::uint8_t FadeStep = 0;
  std::uint8_t KeepRows = 0;
  std::array<std::string, kScreenRows + 1> RowText;  // RowLength is RowText[row].size()
};

// Engine-wide state; the rectangles come from the current ChatterDef.
struct WindowEngine {
  std::array<ChatWindow, 2> Windows{};
  std::uint8_t CurrentWindow = 0;
  std::uint8_t LocalKeysWindow = 0;
  std::uint8_t RemoteKeysWindow = 1;
  std::uint8_t CurrentAttribute = 0x07;
  bool Retyping = false;
  std::string ElizaInput = " ";  // at most kElizaInputCapacity characters
};

}  // namespace lorvex
