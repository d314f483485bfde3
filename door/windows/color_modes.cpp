#include "door/windows/color_modes.h"

#include <algorithm>

#include "door/screen/screen_output.h"
#include "door/state/door.h"
#include "door/windows/window_engine.h"

namespace lorvex {
namespace {

constexpr int kFadeSteps = 4;
constexpr int kFadePalettes = 8;
constexpr int kFirstBrightColor = 9;
constexpr unsigned kBrightColors = 7;

// The background of LowerColor plus a colour value, as an 8-bit sum: a value
// of 16 or more spills into the background bits.
std::uint8_t onBackground(const Door& door, int value) {
  return static_cast<std::uint8_t>((door.chatter.LowerColor & 0xF0) + value);
}

// A FadeRange above 7 would reach past the table: the palette is taken mod 8
// for the lookup, while Ctrl-P keeps stepping the value itself.
std::uint8_t paletteColor(const Door& door, int step) {
  const auto& row = door.config.FadeColor[door.chat.FadePalette % kFadePalettes];
  return row[std::clamp(step, 0, kFadeSteps - 1)];
}

bool isLower(std::uint8_t ch) { return ch >= 'a' && ch <= 'z'; }
bool isUpper(std::uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }
bool isDigit(std::uint8_t ch) { return ch >= '0' && ch <= '9'; }
bool isPunct(std::uint8_t ch) { return ch >= 33 && ch <= 126 && !isLower(ch) && !isUpper(ch) && !isDigit(ch); }

std::uint8_t classColor(const ChatterDef& chatter, std::uint8_t ch) {
  if (isLower(ch)) return chatter.LowerColor;
  if (isUpper(ch)) return chatter.UpperColor;
  if (isPunct(ch)) return chatter.PunctColor;
  if (isDigit(ch)) return chatter.DigitsColor;
  return chatter.RestColor;
}

// Normal sends an attribute only when it changes.
void normalColor(Door& door, std::uint8_t ch) {
  const std::uint8_t attribute = classColor(door.chatter, ch);
  if (attribute != door.windows.CurrentAttribute) door.useAttribute(attribute);
}

// One of the bright colours 9 to 15, drawn anew for every character.
void freakOutColor(Door& door) {
  const auto r = static_cast<unsigned>(door.random());
  door.useAttribute(onBackground(door, kFirstBrightColor + static_cast<int>(r % kBrightColors)));
}

// Fade colours by the current window's position in the word.
void fadeModeColor(Door& door) {
  door.useAttribute(onBackground(door, paletteColor(door, currentWindow(door).FadeStep)));
}

// A negative MaftDelay would become a pause of weeks as an unsigned count.
std::uint32_t maftDelay(const Door& door) {
  return static_cast<std::uint32_t>(std::max<int>(door.config.MaftDelay, 0));
}

// The typed character flashes through steps 3, 2 and 1 before the caller
// sends its glyph in step 0's colour; drawing again skips the flash.
void maftFadeColor(Door& door, std::uint8_t ch) {
  if (!door.windows.Retyping) {
    for (int step = kFadeSteps - 1; step >= 1; --step) {
      door.host.HostSetColor(onBackground(door, paletteColor(door, step)));
      door.host.HostPutChar(glyphToSend(ch));
      door.host.HostDelay(maftDelay(door));
      door.host.HostPrintText("\b");
    }
  }
  door.useAttribute(onBackground(door, paletteColor(door, 0)));
}

}  // namespace

void SetCharColor(Door& door, std::uint8_t ch) {
  switch (static_cast<ColorModeKind>(door.chat.ColorMode)) {
    case ColorModeKind::kNormal:
      normalColor(door, ch);
      return;
    case ColorModeKind::kFreakOut:
      freakOutColor(door);
      return;
    case ColorModeKind::kFade:
      fadeModeColor(door);
      return;
    case ColorModeKind::kMaftFade:
      maftFadeColor(door, ch);
      return;
  }
  // Any other mode leaves the colour as it is.
}

}  // namespace lorvex
