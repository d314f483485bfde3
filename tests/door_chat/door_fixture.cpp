/*
 * Builds key scripts and a small home directory for tests of the door, and runs the door on a test
 * host. Scripts are made for one side at a time and joined with +, which sets the order of the
 * keys. writeHome() must come before a run that needs its settings, chatter and picture. runDoor()
 * then goes through the door's whole main function, while withDoor() starts a Door, lends it to
 * the test and shuts it down. conversation() splits a log into the lines that follow its heading.
 */
#include "tests/door_chat/door_fixture.h"

#include <algorithm>

#include "ansi/cp437.h"
#include "door/chat/door_entry.h"

namespace lorvex::testing {

using namespace ansi::literals;

// The cast keeps codes from 128 up positive where char is signed.
Script sysop(std::string_view keys) {
  Script script;
  for (const char key : keys) script.push_back({KeyOrigin::kSysop, static_cast<unsigned char>(key)});
  return script;
}

Script caller(std::string_view keys) {
  Script script;
  for (const char key : keys) script.push_back({KeyOrigin::kCaller, static_cast<unsigned char>(key)});
  return script;
}

Script operator+(Script first, const Script& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The colours run upwards and wrap at 16: palette 0 gets 8, 9, 10, 11 and palette 7 gets 15, 0, 1,
// 2. Extra lines come last, after the defaults.
std::string iniText(const std::vector<std::string>& extraLines) {
  std::string text = "; test settings\r\nNumChatters = 1\r\nCTRL-E_Eliza = 1\r\n";
  for (int palette = 0; palette < 8; ++palette)
    for (int step = 0; step < 4; ++step)
      text += "FadeColor[" + std::to_string(palette) + "][" + std::to_string(step) + "] = " +
              std::to_string((8 + palette + step) % 16) + "\r\n";
  for (const auto& line : extraLines) text += line + "\r\n";
  return text;
}

// The readers find values by their line, so a description with a line break in it would shift all
// that follows.
std::string chatterText(const std::string& description) {
  const std::vector<std::string> lines = {
      "≡ [ZEK]'s Lorvex 2.1 Chatter definition file ≡"_cp437,
      "2", "2", "40", "10", "2", "13", "40", "21",
      "15", "7", "14", "8", "13",
      "70", "1", "15", "135",
      description,
      "45", "2", "45", "13",
      "@X09[@X0B~s@X09]", "@X09[@X0B~u@X09]",
      "0", "0"};
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Only lines ended by CR LF count; text after the last one is left out.
std::vector<std::string> conversation(const std::string& log) {
  constexpr std::size_t kHeaderLines = 3;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = log.find("\r\n"); end != std::string::npos; end = log.find("\r\n", start)) {
    lines.push_back(log.substr(start, end - start));
    start = end + 2;
  }
  // A log with fewer than three lines gives an empty result; without the min, erase would run past
  // the end.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(kHeaderLines, lines.size())));
  return lines;
}

DoorFixture::DoorFixture() = default;

void DoorFixture::writeHome(const std::vector<std::string>& extraIniLines) {
  host_.writeHomeFile("LORVEX.INI", iniText(extraIniLines));
  host_.writeHomeFile("LORVEX1.CFG", chatterText());
  // The picture clears the screen and homes the cursor before its text, and ends with the DOS
  // end-of-file byte.
  host_.writeHomeFile("LORVEX1.ANS", "\x1b[2J\x1b[1;1H\x1b[0;36mTest picture\x1a");
}

int DoorFixture::runDoor(const std::vector<std::string>& arguments) {
  return host_.run(
      [this](Host& host, const std::vector<std::string>& args) {
        return LorvexMain(host, host_.environment(), args);
      },
      arguments);
}

void DoorFixture::withDoor(const std::vector<std::string>& arguments, const std::function<void(Door&)>& body) {
  host_.run(
      [this, &body](Host& host, const std::vector<std::string>& args) {
        Door door(host, host_.environment());
        // If the start fails, body is not called and there is no shutdown.
        if (!StartUpDoor(door, args)) return 1;
        body(door);
        ShutDownDoor(door);
        return 0;
      },
      arguments);
}

}  // namespace lorvex::testing
