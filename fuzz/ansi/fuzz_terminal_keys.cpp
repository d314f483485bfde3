// The terminal key decoder on any bytes a terminal may send: no crash, only
// keys the door knows (a character, or a scan code x 256), the same keys
// however the bytes are split into reads, and nothing held after a time-out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ansi/pc_keys.h"
#include "ansi/key_decoder.h"

namespace {

using lorvex::ansi::Charset;
using lorvex::ansi::KeyDecoder;

// One byte of the input stands for the escape delay running out: 0xFF in
// UTF-8, where it is never a character, and NUL in code page 437, where
// every other byte is a key (and lead bytes wait for a UTF-8 character).
std::vector<int> decode(std::string_view input, Charset charset, std::size_t readSize) {
  const char pauseByte = charset == Charset::utf8 ? '\xFF' : '\0';
  KeyDecoder decoder(charset);
  std::vector<int> keys;
  for (std::size_t at = 0; at < input.size(); at += readSize) {
    std::string_view read = input.substr(at, readSize);
    for (std::size_t pause; (pause = read.find(pauseByte)) != std::string_view::npos;) {
      decoder.feed(read.substr(0, pause), keys);
      decoder.timeOut(keys);
      read.remove_prefix(pause + 1);
    }
    decoder.feed(read, keys);
  }
  decoder.timeOut(keys);
  if (decoder.holding()) std::abort();
  return keys;
}

bool isDoorKey(int key) {
  if (lorvex::ansi::isExtendedKey(key)) return key % 256 == 0 && key / 256 <= 0xFF;
  return key >= 1 && key <= 0xFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const Charset charset : {Charset::utf8, Charset::cp437}) {
    const std::vector<int> whole = decode(input, charset, input.size() + 1);
    for (const int key : whole) {
      if (!isDoorKey(key)) std::abort();
    }
    if (decode(input, charset, 1) != whole || decode(input, charset, 7) != whole) std::abort();
  }
  return 0;
}
