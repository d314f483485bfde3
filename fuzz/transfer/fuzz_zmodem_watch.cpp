// The ZMODEM header watch, on two kinds of input. Any bytes: no crash, the
// same verdict however the bytes are cut, and nothing heard and nothing
// altered where no hex header starts. Hex headers made here with their CRC,
// between bytes that start none: every header is heard; the path counts as
// altered exactly when a header arrives broken (a hex digit changed, or its
// line end) or ZRQINIT, ZRINIT, ZNAK or ZRPOS comes four times in a row the
// same; the verdict again the same however the bytes are cut.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/transfer/zmodem_watch.h"

namespace {

using lorvex::transfer::ZmodemWatch;

constexpr std::array<std::size_t, 6> kPieceSizes = {1, 2, 3, 19, 20, 4096};

void check(bool property) {
  if (!property) std::abort();
}

struct Verdict {
  bool heardFrom = false;
  bool altered = false;
  bool operator==(const Verdict&) const = default;
};

Verdict watch(std::string_view stream, std::size_t pieceSize) {
  ZmodemWatch watch;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) watch.feed(stream.substr(at, pieceSize));
  return {watch.heardFrom(), watch.altered()};
}

// ZMODEM's CRC-16: the CCITT polynomial from 0, as XMODEM's.
std::uint16_t crc16(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (const char c : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned char>(c) << 8));
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::string hex(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    text.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    text.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
  }
  return text;
}

// The five bytes of a header: its type and four of position or flags.
using Header = std::string;

std::string hexHeader(const Header& header, bool broken, bool highBitLineFeed) {
  const std::uint16_t crc = crc16(header);
  std::string digits = hex(header + std::string{static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)});
  if (broken) digits[digits.size() - 1] = digits.back() == '0' ? '1' : '0';
  return "**\x18" "B" + digits + "\r" + (highBitLineFeed ? "\x8a" : "\n") + "\x11";
}

bool repeatable(const Header& header) {
  const int type = static_cast<unsigned char>(header[0]);
  return type == 0 || type == 1 || type == 6 || type == 9;
}

// Reads the input as a list of headers to send and works out the verdict a
// watch must come to on them.
class Conversation {
 public:
  explicit Conversation(std::string_view plan) : plan_(plan) {
    while (!plan_.empty()) step(take());
  }
  const std::string& stream() const { return stream_; }
  Verdict expected() const { return expected_; }

 private:
  unsigned char take() {
    if (plan_.empty()) return 0;
    const auto byte = static_cast<unsigned char>(plan_.front());
    plan_.remove_prefix(1);
    return byte;
  }

  // One control byte: 0x80 repeats the last header, else a new one of type
  // control % 20 and four bytes from the plan; 0x40 adds noise before it;
  // 0x20 breaks it; 0x10 ends it with LF and bit 7.
  void step(unsigned char control) {
    if ((control & 0x40) != 0) noise(take() % 16);
    Header header = last_.value_or(Header(5, '\0'));
    if ((control & 0x80) == 0 || !last_) {
      header = Header{static_cast<char>(control % 20)};
      for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>(take()));
    }
    const bool broken = (control & 0x20) != 0;
    stream_ += hexHeader(header, broken, (control & 0x10) != 0);
    judge(header, broken);
  }

  void noise(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const char byte = static_cast<char>(take());
      stream_.push_back(byte == '*' ? '.' : byte);
    }
  }

  void judge(const Header& header, bool broken) {
    if (expected_.altered) return;
    expected_.heardFrom = true;
    if (broken) {
      expected_.altered = true;
      return;
    }
    repeats_ = last_ == header ? repeats_ + 1 : 1;
    last_ = header;
    if (repeatable(header) && repeats_ >= 4) expected_.altered = true;
  }

  std::string_view plan_;
  std::string stream_;
  std::optional<Header> last_;
  int repeats_ = 0;
  Verdict expected_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceSize = kPieceSizes[(data[0] >> 1) % kPieceSizes.size()];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    const Verdict whole = watch(rest, rest.size() + 1);
    check(watch(rest, pieceSize) == whole);
    if (rest.find("*\x18" "B") == std::string_view::npos) check(whole == Verdict{});
    return 0;
  }
  const Conversation conversation(rest);
  check(watch(conversation.stream(), conversation.stream().size() + 1) == conversation.expected());
  check(watch(conversation.stream(), pieceSize) == conversation.expected());
  return 0;
}
