/*
 * Sets up the door that the window tests run on and feeds it keys. inDoor starts the virtual host,
 * fills in the settings, resets the windows, places the cursor and then runs the test's body, in
 * which typeKeys turns characters into engine calls. Every inDoor call builds a new Door, so
 * engine state ends with the body, while the screens, records and log in host_ can be checked
 * afterwards.
 */
#include "tests/windows/window_fixture.h"

#include <numeric>

#include "door/windows/window_engine.h"

namespace lorvex::testing {
namespace {

void setUpConfig(DoorConfig& config) {
  config.Logging = 1;
  config.KeepLines = 3;
  config.MaftDelay = 30;
  const std::uint8_t firstPalette[4] = {8, 7, 15, 14};
  for (int step = 0; step < 4; ++step) config.FadeColor[0][step] = firstPalette[step];
  // Palette p holds p to p + 3, so a test can tell from the colours which palette was used.
  for (int palette = 1; palette < 8; ++palette)
    for (int step = 0; step < 4; ++step) config.FadeColor[palette][step] = static_cast<std::uint8_t>(palette + step);
  config.StatHighColor = 0x0B;
}

void setUpChatter(ChatterDef& chatter) {
  chatter.Window = {kSysopRect, kCallerRect};
  chatter.UpperColor = kUpper;
  chatter.LowerColor = kLower;
  chatter.DigitsColor = kDigits;
  chatter.PunctColor = kPunct;
  chatter.RestColor = kRest;
}

}  // namespace

void typeKeys(Door& door, std::string_view keys) {
  for (const char key : keys) {
    switch (key) {
      case '\r':
        TypeEnter(door);
        break;
      case '\b':
        TypeBackspace(door);
        break;
      case ' ':
        TypeSpace(door);
        break;
      default:
        TypeChar(door, static_cast<std::uint8_t>(key));
        break;
    }
  }
}

void WindowTest::inDoor(const std::function<void(Door&)>& body) {
  host_.run([&](Host& host, const std::vector<std::string>&) {
    Door door(host, host_.environment());
    setUpConfig(door.config);
    setUpChatter(door.chatter);
    // With the identity map, glyphs are sent as typed until a test changes the map.
    std::iota(door.chat.OutputCharMap.begin(), door.chat.OutputCharMap.end(), std::uint8_t{0});
    door.chat.ChatStart = door.env.now();
    door.chat.ChatStartSteady = door.env.steadySeconds();
    // The reset comes after setUpChatter because the cursors start at the corners of its
    // rectangles.
    ResetWindows(door);
    cursorBack(door);
    body(door);
    return 0;
  });
}

}  // namespace lorvex::testing
