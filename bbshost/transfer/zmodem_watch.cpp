#include "bbshost/transfer/zmodem_watch.h"

#include <array>

namespace lorvex::transfer {
namespace {

constexpr std::string_view kHexHeaderStart = "*\x18" "B";
// The type, four bytes of position or flags, and the CRC: two hex digits each.
constexpr std::size_t kHexDigits = 14;
constexpr std::size_t kHeaderLength = kHexHeaderStart.size() + kHexDigits + 2;  // and CR LF

// The headers a receiver or sender repeats while what it gets is broken.
constexpr int kZrqinit = 0, kZrinit = 1, kZskip = 5, kZnak = 6, kZrpos = 9;
// A clean path gives the odd repeat (a ZRINIT answering a late ZRQINIT);
// this many of the same header in a row is the path.
constexpr int kRepeatsOfAlteredPath = 4;

std::optional<unsigned> hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// ZMODEM's CRC-16 (CCITT polynomial, initial 0, as XMODEM).
std::uint16_t crc16(const std::array<unsigned, 7>& bytes, std::size_t count) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// CR then LF, each with or without bit 7, as senders end a hex header; or
// CR NUL, as a telnet without BINARY sends a CR (RFC 854), which rz reads
// as the CR it is.
bool isLineEnd(char cr, char lf) {
  const bool crHolds = (static_cast<unsigned char>(cr) & 0x7F) == '\r';
  return crHolds && ((static_cast<unsigned char>(lf) & 0x7F) == '\n' || lf == '\0');
}

bool repeatable(int type) { return type == kZrqinit || type == kZrinit || type == kZnak || type == kZrpos; }

}  // namespace

void ZmodemWatch::feed(std::string_view data) {
  pending_.append(data);
  while (!altered_) {
    const std::size_t start = pending_.find(kHexHeaderStart);
    if (start == std::string::npos) {
      // Keep what may be the beginning of a header split across reads.
      pending_.erase(0, pending_.size() < kHexHeaderStart.size() ? 0 : pending_.size() - kHexHeaderStart.size() + 1);
      return;
    }
    pending_.erase(0, start);
    if (pending_.size() < kHeaderLength) return;
    if (!takeHeader()) pending_.erase(0, kHexHeaderStart.size());
  }
}

bool ZmodemWatch::takeHeader() {
  std::array<unsigned, 7> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto high = hexValue(pending_[kHexHeaderStart.size() + 2 * i]);
    const auto low = hexValue(pending_[kHexHeaderStart.size() + 2 * i + 1]);
    if (!high || !low) return false;  // not a header after all
    bytes[i] = *high * 16 + *low;
  }
  heardFrom_ = true;
  const bool crcHolds = crc16(bytes, 5) == bytes[5] * 256 + bytes[6];
  const bool lineEndHolds = isLineEnd(pending_[kHeaderLength - 2], pending_[kHeaderLength - 1]);
  pending_.erase(0, kHeaderLength);
  if (!crcHolds || !lineEndHolds) {
    altered_ = true;
    return true;
  }
  // The position is little-endian: ZP0 first.
  const std::uint32_t position = bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
  header(Header{static_cast<int>(bytes[0]), position});
  return true;
}

void ZmodemWatch::header(const Header& header) {
  const bool same = last_ && last_->type == header.type && last_->position == header.position;
  repeats_ = same ? repeats_ + 1 : 1;
  last_ = header;
  if (header.type == kZskip) ++skips_;
  if (repeatable(header.type) && repeats_ >= kRepeatsOfAlteredPath) altered_ = true;
}

}  // namespace lorvex::transfer
