// DoorConfig: the door's settings, a 477-byte record stored byte for byte as LORVEX.BCF.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lorvex {

class Host;
struct Door;

static_assert(std::endian::native == std::endian::little, "LORVEX.BCF is a little-endian image");

#pragma pack(push, 1)
// Text fields end with a zero byte inside their field. Field names are the INI keys.
struct DoorConfig {
  std::uint8_t ConfigMarker;
  std::uint16_t IniDate;
  std::uint16_t IniTime;
  char LorvexPath[128];
  std::uint8_t NumChatters;
  std::uint8_t FreezeTime;
  std::uint8_t ColorMode;
  std::uint8_t DefaultChatter;
  std::uint8_t FadeRange;
  std::uint16_t AddAbbrevLevel;
  std::uint8_t RandomChatter;
  std::uint8_t Logging;
  char AltUpperCase[26];
  char AltLowerCase[26];
  std::uint8_t AltCharSetState;
  std::uint8_t SysopCtrlG;  // Sysop_CTRL-G
  std::uint8_t UserCtrlG;   // User_CTRL-G
  std::uint16_t ElizaTypeRate;
  std::uint16_t ElizaErrorRate;
  std::uint8_t StartUpLine;
  char EnterPEX[128];
  std::int16_t MaftDelay;
  std::uint8_t ElizaESC;
  std::uint8_t UserTypingMode;
  std::uint8_t CtrlEEliza;  // CTRL-E_Eliza
  std::uint8_t StatLoggingColor;
  std::uint8_t StatElizaColor;
  std::uint8_t StatNormalColor;
  std::uint8_t StatHighColor;
  std::uint8_t StatMonologueColor;
  std::uint8_t DefaultStatLine;
  char CustomStatLine[75];
  std::uint8_t FadeColor[8][4];
  char SysopAlias[26];
  std::int16_t KeepLines;
  std::uint8_t UserESC;
};
#pragma pack(pop)

static_assert(sizeof(DoorConfig) == 477);
static_assert(offsetof(DoorConfig, LorvexPath) == 5);
static_assert(offsetof(DoorConfig, AddAbbrevLevel) == 138);
static_assert(offsetof(DoorConfig, AltCharSetState) == 194);
static_assert(offsetof(DoorConfig, EnterPEX) == 202);
static_assert(offsetof(DoorConfig, MaftDelay) == 330);
static_assert(offsetof(DoorConfig, CustomStatLine) == 341);
static_assert(offsetof(DoorConfig, FadeColor) == 416);
static_assert(offsetof(DoorConfig, SysopAlias) == 448);
static_assert(offsetof(DoorConfig, KeepLines) == 474);
static_assert(offsetof(DoorConfig, UserESC) == 476);

inline constexpr std::uint8_t kConfigMarker = 0x15;

// The text of a zero-terminated config field, never read past the field.
template <std::size_t N>
std::string configText(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field, length);
}

// Fills door.config from LORVEX.BCF, or from LORVEX.INI when the image is stale.
// On failure it has shown its message and waited for Enter: the door returns.
bool LoadDoorConfig(Door& door);

// Fills DoorConfig, zeroed first, from the INI file at iniPath with the host's
// HostReadIniKey, key by key in their fixed order; false when a required key is
// missing (its message already printed, later keys not read).
bool ParseIni(Host& host, const std::string& iniPath, DoorConfig& config);

}  // namespace lorvex
