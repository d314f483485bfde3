#include "door/state/door_config.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "door/state/door.h"
#include "door/state/dos_file_time.h"
#include "door/state/ini_keys.h"
#include "files/file_rewrite.h"
#include "host/host.h"

namespace lorvex {

namespace {

// The longest value text read for each kind of key.
constexpr int kNumberLength = 5;
constexpr int kLongNumberLength = 10;
constexpr int kMaftDelayLength = 7;
constexpr int kPathLength = 128;
constexpr int kAltLettersLength = 40;
constexpr int kCustomStatLineLength = 74;
constexpr int kSysopAliasLength = 25;

// The replacement letters of the alternate set. Letters the value does not
// reach (a short value, or none) stand for themselves, so that a short table
// changes only the letters it names instead of sending whatever bytes follow.
void storeAltLetters(char (&table)[26], const std::optional<std::string>& value, char firstLetter) {
  for (std::size_t letter = 0; letter < 26; ++letter) {
    const bool given = value && letter < value->size();
    table[letter] = given ? (*value)[letter] : static_cast<char>(firstLetter + static_cast<char>(letter));
  }
}

void readOptionalKeys(IniKeys& ini, DoorConfig& config) {
  config.FreezeTime = ini.flag("FreezeTime");
  // A missing LorvexPath is kept empty and means the home directory as the
  // door finds it at each start (Door::lorvexPath): a home moved with its
  // dates kept must not go on naming the old place.
  storeText(config.LorvexPath, ini.text("LorvexPath", kPathLength).value_or(""));
  config.ColorMode = ini.numberOr<std::uint8_t>("ColorMode", kNumberLength, 0);
  config.DefaultChatter = ini.numberOr<std::uint8_t>("DefaultChatter", kNumberLength, 1);
  config.FadeRange = ini.numberOr<std::uint8_t>("FadeRange", kNumberLength, 0);
  config.AddAbbrevLevel = ini.numberOr<std::uint16_t>("AddAbbrevLevel", kNumberLength, 0);
  config.RandomChatter = ini.flag("RandomChatter");
  config.Logging = ini.flag("Logging");
  storeAltLetters(config.AltUpperCase, ini.text("AltUpperCase", kAltLettersLength), 'A');
  storeAltLetters(config.AltLowerCase, ini.text("AltLowerCase", kAltLettersLength), 'a');
  // Kept inverted: start-up flips it once, turning the set on when the key is present.
  config.AltCharSetState = ini.flag("AltCharSet") ? 0 : 1;
  config.SysopCtrlG = ini.flag("Sysop_CTRL-G");
  config.UserCtrlG = ini.flag("User_CTRL-G");
  config.ElizaTypeRate = ini.numberOr<std::uint16_t>("ElizaTypeRate", kNumberLength, 200);
  config.ElizaErrorRate = ini.numberOr<std::uint16_t>("ElizaErrorRate", kNumberLength, 35);
  config.StartUpLine = ini.flag("StartUpLine");
  storeText(config.EnterPEX, ini.text("EnterPEX", kPathLength).value_or(""));
  config.MaftDelay = ini.numberOr<std::int16_t>("MaftDelay", kMaftDelayLength, 30);
  config.UserESC = ini.flag("UserESC");
  config.ElizaESC = ini.flag("ElizaESC");
  config.UserTypingMode = ini.flag("UserTypingMode");
  storeText(config.SysopAlias, ini.text("SysopAlias", kSysopAliasLength).value_or(""));
  config.KeepLines = ini.numberOr<std::int16_t>("KeepLines", kLongNumberLength, 3);
  config.DefaultStatLine = ini.numberOr<std::uint8_t>("DefaultStatLine", kLongNumberLength, 0);
  storeText(config.CustomStatLine, ini.text("CustomStatLine", kCustomStatLineLength).value_or(""));
  config.StatNormalColor = ini.numberOr<std::uint8_t>("StatNormalColor", kLongNumberLength, 0x5F);
  config.StatHighColor = ini.numberOr<std::uint8_t>("StatHighColor", kLongNumberLength, 0x5B);
  config.StatElizaColor = ini.numberOr<std::uint8_t>("StatElizaColor", kLongNumberLength, 0xDE);
  config.StatLoggingColor = ini.numberOr<std::uint8_t>("StatLoggingColor", kLongNumberLength, 0xDD);
  config.StatMonologueColor = ini.numberOr<std::uint8_t>("StatMonologueColor", kLongNumberLength, 0xDA);
}

// All 32 are required; reading stops at the first one missing.
bool readFadeColors(IniKeys& ini, DoorConfig& config) {
  for (int palette = 0; palette < 8; ++palette) {
    for (int step = 0; step < 4; ++step) {
      std::array<char, 24> key{};
      std::snprintf(key.data(), key.size(), "FadeColor[%d][%d]", palette, step);
      const auto value = ini.number(key.data(), kLongNumberLength);
      if (!value) return false;
      config.FadeColor[palette][step] = storedIn<std::uint8_t>(*value);
    }
  }
  return true;
}

DoorConfig readImage(const std::string& path) {
  DoorConfig config{};
  std::ifstream file(path, std::ios::binary);
  if (!file) return config;
  std::array<char, sizeof(DoorConfig)> bytes{};
  file.read(bytes.data(), bytes.size());
  std::memcpy(&config, bytes.data(), static_cast<std::size_t>(file.gcount()));
  // A cut image holds zeros where settings should be: it is taken as stale.
  if (static_cast<std::size_t>(file.gcount()) < sizeof(DoorConfig)) config.ConfigMarker = 0;
  return config;
}

bool isStale(const DoorConfig& image, const DosFileTime& ini) {
  if (image.ConfigMarker != kConfigMarker) return true;
  if (ini.date != image.IniDate) return ini.date > image.IniDate;
  return ini.time > image.IniTime;
}

// DOS keeps a file's time in two-second steps. An INI saved again within the
// step it was read in keeps the same date and time words, so an image made
// from it then would hide that save until the INI changed once more; one
// whose step is not over yet (or lies ahead) is parsed again next time.
bool isOver(const DosFileTime& ini, const DosFileTime& now) {
  if (ini.date != now.date) return ini.date < now.date;
  return ini.time < now.time;
}

bool writeImage(const std::string& path, const DoorConfig& config) {
  std::array<char, sizeof(DoorConfig)> bytes{};
  std::memcpy(bytes.data(), &config, sizeof(DoorConfig));
  return !files::rewriteFile(path, std::string_view(bytes.data(), bytes.size()));
}

}  // namespace

bool ParseIni(Host& host, const std::string& iniPath, DoorConfig& config) {
  config = DoorConfig{};
  IniKeys ini(host, iniPath);
  const auto numChatters = ini.number("NumChatters", kNumberLength);
  if (!numChatters) {
    host.HostPrint("\n\a *ERROR* : NumChatters parameter missing in LORVEX.INI !");
    host.HostPrint("\n");  // the configuration error follows on a line of its own
    return false;
  }
  config.NumChatters = storedIn<std::uint8_t>(*numChatters);
  readOptionalKeys(ini, config);
  if (!readFadeColors(ini, config)) return false;
  const auto elizaFile = ini.number("CTRL-E_Eliza", kNumberLength);
  if (!elizaFile) {
    host.HostPrint("\n\a *ERROR* : CTRL-E_Eliza parameter missing in LORVEX.INI !");
    host.HostPrint("\n");
    return false;
  }
  config.CtrlEEliza = storedIn<std::uint8_t>(*elizaFile);
  return true;
}

bool LoadDoorConfig(Door& door) {
  Host& host = door.host;
  const std::string homeDir = host.HostHomeDir();
  const std::string iniPath = homeDir + "LORVEX.INI";
  const auto iniWritten = dosFileTime(iniPath, door.env.localTime);
  if (!iniWritten) {
    host.HostLogLine(0, "Lorvex : LORVEX.INI missing !");
    host.HostPrint("*ERROR* : LORVEX.INI is missing !  -  Hit [ENTER]\t");
    return false;
  }

  const std::string imagePath = homeDir + "LORVEX.BCF";
  door.config = readImage(imagePath);
  if (!isStale(door.config, *iniWritten)) return true;

  if (!ParseIni(host, iniPath, door.config)) {
    host.HostPrint("Configuration error (LORVEX.INI)  -  Hit [ENTER]\t");
    return false;
  }
  door.config.IniDate = iniWritten->date;
  door.config.IniTime = iniWritten->time;
  door.config.ConfigMarker = kConfigMarker;
  // Without a new image the door still runs: the INI is parsed again next time.
  if (isOver(*iniWritten, dosWords(door.env.localTime(door.env.now())))) writeImage(imagePath, door.config);
  return true;
}

}  // namespace lorvex
