// The key decoder on any terminal bytes: no crash, and never a key sequence
// that leaves the editor waiting for a scan code that does not come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/console/dos_keys.h"

namespace {

// Byte 0xFF in the input stands for a pause of the escape delay.
void decode(std::string_view input, lorvex::ansi::Charset charset) {
  lorvex::editor::DosKeys decoder(charset);
  while (!input.empty()) {
    const std::size_t pause = input.find('\xFF');
    decoder.feed(input.substr(0, pause));
    if (pause == std::string_view::npos) break;
    decoder.timeout();
    input.remove_prefix(pause + 1);
  }
  decoder.timeout();
  bool scanCodeDue = false;
  while (const auto key = decoder.nextKey()) scanCodeDue = !scanCodeDue && *key == 0;
  if (scanCodeDue) std::abort();
}

}  // namespace

// The same bytes from a UTF-8 terminal and from a code page 437 one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  decode(input, lorvex::ansi::Charset::utf8);
  decode(input, lorvex::ansi::Charset::cp437);
  return 0;
}
