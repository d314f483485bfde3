// Random LORVEX.INI texts through ParseIni, on a host that keeps the INI in
// memory: every text field keeps its terminator, and the result does not
// depend on anything but the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bbshost/core/ini_lookup.h"
#include "door/state/door_config.h"
#include "host/host.h"
#include "host/pex_api.h"

namespace {

// The door's key names, so that most lines of a built INI name a real key.
constexpr std::array<const char*, 33> kKeys = {
    "NumChatters", "FreezeTime", "LorvexPath", "ColorMode", "DefaultChatter", "FadeRange", "AddAbbrevLevel",
    "RandomChatter", "Logging", "AltUpperCase", "AltLowerCase", "AltCharSet", "Sysop_CTRL-G", "User_CTRL-G",
    "ElizaTypeRate", "ElizaErrorRate", "StartUpLine", "EnterPEX", "MaftDelay", "UserESC", "ElizaESC",
    "UserTypingMode", "SysopAlias", "KeepLines", "DefaultStatLine", "CustomStatLine", "StatNormalColor",
    "StatHighColor", "StatElizaColor", "StatLoggingColor", "StatMonologueColor", "CTRL-E_Eliza", "FadeColor"};

// Even first byte: the rest is the INI as it is. Odd: each line's first byte
// picks a key (FadeColor gets an index pair from the next byte) and the rest
// of the line is its value.
std::string iniText(std::string_view input) {
  if (input.empty() || (input[0] & 1) == 0) return std::string(input.empty() ? input : input.substr(1));
  std::string ini;
  input.remove_prefix(1);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.empty()) continue;
    const auto pick = static_cast<unsigned char>(line[0]);
    line.remove_prefix(1);
    ini += kKeys[pick % kKeys.size()];
    if (pick % kKeys.size() == kKeys.size() - 1 && !line.empty()) {
      const auto index = static_cast<unsigned char>(line[0]);
      line.remove_prefix(1);
      ini += "[" + std::to_string(index / 16 % 9) + "][" + std::to_string(index % 16 % 5) + "]";
    }
    ini += (pick & 0x80) != 0 ? " = " : " ";
    ini.append(line);
    ini += "\r\n";
  }
  return ini;
}

struct MemoryHost {
  std::string ini;
  LorvexHostApi api{};

  explicit MemoryHost(std::string text) : ini(std::move(text)) {
    api.size = sizeof(LorvexHostApi);
    api.version = LORVEX_PEX_API_VERSION;
    api.host = this;
    api.HostReadIniKey = [](void* self, const char*, const char* key, char* buffer, int maxLength) {
      std::string value;
      const auto length = static_cast<std::size_t>(maxLength);
      if (!lorvex::findIniKey(static_cast<MemoryHost*>(self)->ini, key, value, length)) return 0;
      std::memcpy(buffer, value.data(), value.size());
      buffer[value.size()] = '\0';
      return 1;
    };
    api.HostPrint = [](void*, const char*) {};
    api.HostHomeDir = "/home/bbs/";
  }
};

template <std::size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryHost memory(iniText(std::string_view(reinterpret_cast<const char*>(data), size)));
  lorvex::Host host(memory.api);

  lorvex::DoorConfig first;
  std::memset(&first, 0xA5, sizeof first);  // ParseIni starts from zeros whatever it is given
  const bool parsed = lorvex::ParseIni(host, "LORVEX.INI", first);
  lorvex::DoorConfig second{};
  if (lorvex::ParseIni(host, "LORVEX.INI", second) != parsed) __builtin_trap();
  if (std::memcmp(&first, &second, sizeof first) != 0) __builtin_trap();
  if (!parsed) return 0;

  if (first.ConfigMarker != 0 || first.IniDate != 0 || first.IniTime != 0) __builtin_trap();
  if (!terminated(first.LorvexPath) || !terminated(first.EnterPEX) || !terminated(first.CustomStatLine) ||
      !terminated(first.SysopAlias)) {
    __builtin_trap();
  }
  if (first.AltCharSetState > 1) __builtin_trap();
  return 0;
}
