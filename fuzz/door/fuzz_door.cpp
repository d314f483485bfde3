// The whole door in the virtual host, on fuzzed files and a fuzzed chat:
// the door's arguments, LORVEX.INI, LORVEX.BCF (made current, so the door
// takes it as it is), chatter 1 (CFG and ANS), keyword file 1, LORVEX.ABV and
// the keys both sides type. No crash; the door ends (a door that never does
// shows as libFuzzer's time-out), by returning or by being stopped for
// waiting on a used-up script (exit code 250, not a failure), with the code
// it gave the host; both screens keep the cursor on them; no temporary file
// of a rewrite is left in the home directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi/cell_grid.h"
#include "bbshost/virtual/virtual_host.h"
#include "door/chat/door_entry.h"
#include "door/state/door_config.h"
#include "fuzz/door/key_script.h"
#include "fuzz/support/input_parts.h"

namespace {

using lorvex::ansi::CellGrid;

enum Part { kArguments, kIni, kImage, kChatter, kPicture, kKeywords, kAbbreviations, kKeys, kPartCount };

constexpr std::string_view kDefaultIni = "NumChatters = 1\r\nCTRL-E_Eliza = 1\r\nLogging\r\n";

void check(bool property) {
  if (!property) std::abort();
}

bool onScreen(const CellGrid& grid) {
  return grid.cursorColumn() >= 1 && grid.cursorColumn() <= lorvex::ansi::kColumns && grid.cursorRow() >= 1 &&
         grid.cursorRow() <= lorvex::ansi::kRows;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  std::string word;
  for (const char c : text) {
    if (c != ' ') {
      word.push_back(c);
    } else if (!word.empty()) {
      result.push_back(std::exchange(word, {}));
    }
  }
  if (!word.empty()) result.push_back(word);
  return result;
}

// The image as the door wrote it after reading an INI newer than any the
// clock can give, so that it stays current; its files are the home's.
std::string currentImage(std::string_view bytes) {
  lorvex::DoorConfig config{};
  std::memcpy(&config, bytes.data(), std::min(bytes.size(), sizeof config));
  config.ConfigMarker = lorvex::kConfigMarker;
  config.IniDate = 0xFFFF;
  config.IniTime = 0xFFFF;
  std::memset(config.LorvexPath, 0, sizeof config.LorvexPath);
  std::string image(sizeof config, '\0');
  std::memcpy(image.data(), &config, sizeof config);
  return image;
}

void writeHome(const lorvex::VirtualHost& host, const std::vector<std::string_view>& parts) {
  host.writeHomeFile("LORVEX.INI", parts[kIni].empty() ? kDefaultIni : parts[kIni]);
  if (!parts[kImage].empty()) host.writeHomeFile("LORVEX.BCF", currentImage(parts[kImage]));
  host.writeHomeFile("LORVEX1.CFG", parts[kChatter]);
  host.writeHomeFile("LORVEX1.ANS", parts[kPicture]);
  host.writeHomeFile("LORVEX.EL1", parts[kKeywords]);
  host.writeHomeFile("LORVEX.ABV", parts[kAbbreviations]);
}

bool temporaryLeft(const std::filesystem::path& home) {
  for (const auto& entry : std::filesystem::directory_iterator(home)) {
    if (entry.path().extension() == ".tmp") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      lorvex::fuzzing::inputParts(std::string_view(reinterpret_cast<const char*>(data), size), kPartCount);
  lorvex::VirtualHost host;
  writeHome(host, parts);
  for (const lorvex::ScriptedKey& key : lorvex::fuzzing::keyScript(parts[kKeys])) host.queue(key);

  const int code = host.run(
      [&host](lorvex::Host& door, const std::vector<std::string>& arguments) {
        return lorvex::LorvexMain(door, host.environment(), arguments);
      },
      words(parts[kArguments]));
  check(code == host.exitCode() || host.exitCode() == -1);
  check(onScreen(host.sysopScreen()) && onScreen(host.callerScreen()));
  check(!temporaryLeft(host.homeDir()));
  return 0;
}
