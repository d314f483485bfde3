// The plug-in's side of the PEX interface: the host's operations as C++ calls.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "host/pex_api.h"

namespace lorvex {

// Thrown by Host::HostExit and caught by the plug-in start-up, which returns
// the code to the host: the exit operation never unwinds through the host.
struct PexExit {
  int code;
};

// A sysop-key hook as the door writes it: key is scan code x 256.
using KeyHook = std::function<int(int key)>;

// Binds one host table. Every method is the host operation of the same name;
// HostPrint formats printf-style here and hands the host one finished text.
class Host {
 public:
  explicit Host(const LorvexHostApi& api);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  void HostPutChar(std::uint8_t ch);
  void HostPrint(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Prints a text as it is (no formatting): for texts that may hold a "%".
  void HostPrintText(std::string_view text);
  void HostSetColor(std::uint8_t attribute);
  void HostGotoXY(int column, int row);
  void HostClearToEol();
  void HostLocalOutput(bool on);
  void HostRemoteOutput(bool on);
  int HostGetKey();
  bool HostKeyWasRemote();
  int HostPollKey();
  int HostWaitForKeys(const char* keys);
  // Fills buffer with the edited line; maxLength is the longest line, mode 0
  // free text, mode 2 upper case.
  std::string HostInputLine(int maxLength, int mode);
  bool HostAskYesNo(bool defaultYes);
  void HostListStart();
  bool HostListLine();
  void HostDelay(std::uint32_t milliseconds);
  void HostMenuFunction(int number, const std::string& data);
  int HostShowScreenFile(const std::string& path, const std::string& options);
  // The value of key in the INI file, cut to maxLength characters, or false.
  bool HostReadIniKey(const std::string& file, const char* key, std::string& value, int maxLength);
  void HostLogLine(int level, const std::string& text);
  void HostFreezeTime();
  void HostUnfreezeTime();
  void HostInstallKeyHook(int kind, KeyHook hook);
  void HostRemoveKeyHook(int kind);
  std::uint32_t HostMemoryFree();
  std::string HostItemText(int item);
  // The exit operation: ends the plug-in at once with code.
  [[noreturn]] void HostExit(int code);

  LorvexUserRecord& HostUser() { return *api_.HostUser; }
  std::string HostSysopName() const;
  std::string HostHomeDir() const;
  std::string HostLogDir() const;
  void setHostChatFlag(std::uint16_t value);

 private:
  static int hookTrampoline(void* self, int key);
  void rethrowFromHook();

  const LorvexHostApi& api_;
  KeyHook hook_;
  int hookKind_ = 0;
  std::exception_ptr hookFailure_;
};

// Copies a text into a fixed field of the user record, always terminated.
void setUserField(char* field, std::size_t size, std::string_view text);
// The text of a fixed field, up to its terminator or its size.
std::string userField(const char* field, std::size_t size);

}  // namespace lorvex
