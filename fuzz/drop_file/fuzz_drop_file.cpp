// Random drop files, read as DOOR32.SYS and as DOOR.SYS: the parser either
// refuses them with an error naming the file, or returns a record within its
// bounds (a caller's name, time left within a day, text without control
// characters).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbshost/caller/drop_file.h"

namespace {

bool clean(const std::string& text) {
  if (text.size() > lorvex::kDropFileTextLength) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

void check(std::string_view bytes, lorvex::DropFileFormat format) {
  std::string error;
  const auto dropFile = lorvex::parseDropFile(bytes, format, "FUZZ", error);
  if (!dropFile) {
    if (!error.starts_with("FUZZ, line ")) __builtin_trap();
    return;
  }
  if (dropFile->minutesLeft < 0 || dropFile->minutesLeft > lorvex::kMaxMinutesLeft) __builtin_trap();
  if (dropFile->callerRealName.empty() || dropFile->callerAlias.empty()) __builtin_trap();
  if (!clean(dropFile->callerRealName) || !clean(dropFile->callerAlias) || !clean(dropFile->bbsSoftware)) __builtin_trap();
  if (format == lorvex::DropFileFormat::doorSys && dropFile->handle != -1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes, lorvex::DropFileFormat::door32Sys);
  check(bytes, lorvex::DropFileFormat::doorSys);
  return 0;
}
