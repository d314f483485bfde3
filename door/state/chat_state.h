// The chat state: who speaks, which modes are on, and what the run-time settings are.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace lorvex {

inline constexpr std::uint8_t kEsc = 27;

// Every byte sent as itself: the output map while the alternate set is off.
constexpr std::array<std::uint8_t, 256> identityCharMap() {
  std::array<std::uint8_t, 256> map{};
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
  return map;
}

struct ChatState {
  std::array<std::string, 2> SpeakerName{"Sysop", "User "};
  bool ElizaMode = false;
  bool MonologueMode = false;
  bool QuitFlag = false;
  std::uint8_t ElizaFileNumber = 0;
  std::time_t ChatStart = 0;
  // The start on the door's steady clock, for the chat's length: the time of
  // day may be set back or forward while a chat runs.
  std::int64_t ChatStartSteady = 0;
  std::uint8_t StatLineNumber = 0;
  std::uint8_t ColorMode = 0;
  std::uint8_t FadePalette = 0;
  std::array<std::uint8_t, 256> OutputCharMap = identityCharMap();
  std::uint8_t ChatterNumber = 1;
  std::uint8_t LastKey = 0;
  // A prompt of the sysop's own stands on row 24 (the Xtra menu, its fields,
  // the chatter prompt): the status line must not be drawn over it.
  bool SysopPromptOpen = false;
};

}  // namespace lorvex
