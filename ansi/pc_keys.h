// Keys as the PC keyboard gives them: characters and extended keys.
#pragma once

namespace lorvex::ansi {

// A key is a code page 437 character (1-255), or an extended key: its PC scan
// code x 256, as the BIOS hands the host a key with no character.
constexpr int extendedKey(int scanCode) { return scanCode * 256; }
constexpr bool isExtendedKey(int key) { return key >= 256; }

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// PC scan codes of the keys a terminal sends as escape sequences.
inline constexpr int kScanShiftTab = 0x0F;
inline constexpr int kScanF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr int kScanF11 = 0x85;
inline constexpr int kScanF12 = 0x86;
inline constexpr int kScanHome = 0x47;
inline constexpr int kScanUp = 0x48;
inline constexpr int kScanPageUp = 0x49;
inline constexpr int kScanLeft = 0x4B;
inline constexpr int kScanRight = 0x4D;
inline constexpr int kScanEnd = 0x4F;
inline constexpr int kScanDown = 0x50;
inline constexpr int kScanPageDown = 0x51;
inline constexpr int kScanInsert = 0x52;
inline constexpr int kScanDelete = 0x53;
inline constexpr int kScanAltJ = 0x24;

// The scan code of Alt with a letter or digit, or 0 for other characters.
int altScanCode(char c);

}  // namespace lorvex::ansi
