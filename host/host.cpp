/*
 * Wraps the host's table of C functions for a plug-in, passing api_.host back on each call and
 * turning C buffers and flags into strings and bools. The host knows one C callback,
 * hookTrampoline(), which finds the Host through its self pointer and runs the stored hook. An
 * exception from the hook waits in hookFailure_ until a wrapper that calls rethrowFromHook() has
 * its host call behind it.
 */
#include "host/host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace lorvex {

Host::Host(const LorvexHostApi& api) : api_(api) {}

Host::~Host() {
  // The host was given this object's address, so the registration must go before the object does.
  if (hook_) api_.HostRemoveKeyHook(api_.host, hookKind_, &Host::hookTrampoline, this);
}

void Host::HostPutChar(std::uint8_t ch) { api_.HostPutChar(api_.host, ch); }

void Host::HostPrint(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  // The first pass only measures, on a copy, because a va_list cannot be read twice. A length of 2
  // gets a buffer of 3 for the closing NUL; an empty result or a formatting error prints nothing.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    api_.HostPrint(api_.host, text.data());
  }
  va_end(arguments);
  rethrowFromHook();  // "\t" waits for Enter, and the hook may run meanwhile
}

void Host::HostPrintText(std::string_view text) {
  // A string_view need not end in a NUL, which the C call needs.
  const std::string copy(text);
  api_.HostPrint(api_.host, copy.c_str());
  rethrowFromHook();
}

void Host::HostSetColor(std::uint8_t attribute) { api_.HostSetColor(api_.host, attribute); }
void Host::HostGotoXY(int column, int row) { api_.HostGotoXY(api_.host, column, row); }
void Host::HostClearToEol() { api_.HostClearToEol(api_.host); }
void Host::HostLocalOutput(bool on) { api_.HostLocalOutput(api_.host, on ? 1 : 0); }
void Host::HostRemoteOutput(bool on) { api_.HostRemoteOutput(api_.host, on ? 1 : 0); }

int Host::HostGetKey() {
  const int key = api_.HostGetKey(api_.host);
  rethrowFromHook();
  return key;
}

bool Host::HostKeyWasRemote() { return api_.HostKeyWasRemote(api_.host) != 0; }

int Host::HostPollKey() {
  const int key = api_.HostPollKey(api_.host);
  rethrowFromHook();
  return key;
}

int Host::HostWaitForKeys(const char* keys) {
  const int key = api_.HostWaitForKeys(api_.host, keys);
  rethrowFromHook();
  return key;
}

std::string Host::HostInputLine(int maxLength, int mode) {
  // A negative length counts as 0, leaving a buffer of one byte; a length of 8 gets nine.
  if (maxLength < 0) maxLength = 0;
  std::vector<char> buffer(static_cast<std::size_t>(maxLength) + 1, '\0');
  api_.HostInputLine(api_.host, buffer.data(), maxLength, mode);
  // Ends the text inside the buffer even if the host filled every byte.
  buffer.back() = '\0';
  rethrowFromHook();
  return std::string(buffer.data());
}

bool Host::HostAskYesNo(bool defaultYes) {
  const int answer = api_.HostAskYesNo(api_.host, defaultYes ? 1 : 0);
  rethrowFromHook();
  return answer != 0;
}

void Host::HostListStart() { api_.HostListStart(api_.host); }

bool Host::HostListLine() {
  const int more = api_.HostListLine(api_.host);
  rethrowFromHook();
  return more != 0;
}

void Host::HostDelay(std::uint32_t milliseconds) {
  api_.HostDelay(api_.host, milliseconds);
  rethrowFromHook();
}

void Host::HostMenuFunction(int number, const std::string& data) {
  api_.HostMenuFunction(api_.host, number, data.c_str());
  rethrowFromHook();
}

int Host::HostShowScreenFile(const std::string& path, const std::string& options) {
  return api_.HostShowScreenFile(api_.host, path.c_str(), options.c_str());
}

bool Host::HostReadIniKey(const std::string& file, const char* key, std::string& value, int maxLength) {
  if (maxLength < 0) maxLength = 0;
  std::vector<char> buffer(static_cast<std::size_t>(maxLength) + 1, '\0');
  const bool present = api_.HostReadIniKey(api_.host, file.c_str(), key, buffer.data(), maxLength) != 0;
  buffer.back() = '\0';
  // An absent key empties value, so the caller's earlier text does not linger.
  value = present ? std::string(buffer.data()) : std::string();
  return present;
}

void Host::HostLogLine(int level, const std::string& text) { api_.HostLogLine(api_.host, level, text.c_str()); }
void Host::HostFreezeTime() { api_.HostFreezeTime(api_.host); }
void Host::HostUnfreezeTime() { api_.HostUnfreezeTime(api_.host); }

void Host::HostInstallKeyHook(int kind, KeyHook hook) {
  // One hook is held at a time, and the old one is removed under its own kind before hookKind_
  // changes.
  if (hook_) HostRemoveKeyHook(hookKind_);
  hook_ = std::move(hook);
  hookKind_ = kind;
  // Registered last, so a key that arrives at once already finds hook_ and hookKind_ set.
  api_.HostInstallKeyHook(api_.host, kind, &Host::hookTrampoline, this);
}

void Host::HostRemoveKeyHook(int kind) {
  // A kind other than the installed one is ignored and the current hook stays.
  if (!hook_ || kind != hookKind_) return;
  api_.HostRemoveKeyHook(api_.host, kind, &Host::hookTrampoline, this);
  hook_ = nullptr;
}

std::uint32_t Host::HostMemoryFree() { return api_.HostMemoryFree(api_.host); }

std::string Host::HostItemText(int item) {
  const char* text = api_.HostItemText(api_.host, item);
  return text ? std::string(text) : std::string();
}

void Host::HostExit(int code) {
  api_.HostExit(api_.host, code);
  // Control never returns to the caller: the exception unwinds the plug-in's own frames. Thrown
  // inside the key hook, it is held like any other failure and goes on from rethrowFromHook().
  throw PexExit{code};
}

std::string Host::HostSysopName() const { return api_.HostSysopName ? api_.HostSysopName : ""; }
std::string Host::HostHomeDir() const { return api_.HostHomeDir ? api_.HostHomeDir : ""; }
std::string Host::HostLogDir() const { return api_.HostLogDir ? api_.HostLogDir : ""; }

void Host::setHostChatFlag(std::uint16_t value) {
  if (api_.HostChatFlag) *api_.HostChatFlag = value;
}

// The hook runs inside a host operation, on the host's C stack: nothing may
// unwind through it, so a failure is kept and rethrown once the operation
// has returned to the plug-in.
int Host::hookTrampoline(void* self, int key) {
  auto& host = *static_cast<Host*>(self);
  // While a failure waits, further keys get 0 without running the hook, so the first exception is
  // not overwritten.
  if (!host.hook_ || host.hookFailure_) return 0;
  try {
    return host.hook_(key);
  } catch (...) {
    host.hookFailure_ = std::current_exception();
    return 0;
  }
}

void Host::rethrowFromHook() {
  // The stored exception is cleared before it is thrown, so a later operation does not raise it
  // again.
  if (hookFailure_) std::rethrow_exception(std::exchange(hookFailure_, nullptr));
}

void setUserField(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  // Keeps one byte for the NUL: "Sysop" in a field of 5 is stored as "Syso". The rest of the field
  // is zeroed, leaving nothing of a longer earlier value.
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, size - length);
}

std::string userField(const char* field, std::size_t size) {
  // The search for the NUL stops at size, so a field filled to its last byte is read whole and not
  // beyond.
  return std::string(field, strnlen(field, size));
}

}  // namespace lorvex
