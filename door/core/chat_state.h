// The chat state: who speaks, which modes are on, and what the run-time settings are.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace lorvex {

inline constexpr std::uint8_t kEsc = 27;

struct ChatState {
  std::array<std::string, 2> SpeakerName{"Sysop", "User "};
  bool ElizaMode = false;
  bool MonologueMode = false;
  bool QuitFlag = false;
  std::uint8_t ElizaFileNumber = 0;
  std::time_t ChatStart = 0;
  std::uint8_t StatLineNumber = 0;
  std::uint8_t ColorMode = 0;
  std::uint8_t FadePalette = 0;
  std::array<std::uint8_t, 256> OutputCharMap{};
  std::uint8_t ChatterNumber = 1;
  std::uint8_t LastKey = 0;
};

}  // namespace lorvex
