#include "editor/console/key_decoder.h"

#include <cstddef>

#include "ansi/cp437.h"

namespace lorvex::editor {
namespace {

constexpr unsigned char kEscapeByte = 0x1B;
constexpr unsigned char kDeleteByte = 0x7F;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;
// Ctrl-@ reads on the PC as the extended key 0, 3.
constexpr std::uint8_t kScanCtrlAt = 3;
// No real key sequence is longer; anything longer is noise and is dropped.
constexpr std::size_t kMaxSequence = 16;

bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The scan code of a CSI sequence's final byte, or 0 when it is no key of ours.
std::uint8_t scanOfFinal(unsigned char final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    default: return 0;
  }
}

// The scan code of "ESC [ n ~" by its first parameter n.
std::uint8_t scanOfTilde(int number) {
  switch (number) {
    case 1:
    case 7: return kScanHome;
    case 2: return kScanIns;
    case 3: return kScanDel;
    case 4:
    case 8: return kScanEnd;
    default: return 0;
  }
}

int firstParameter(std::string_view parameters) {
  int value = 0;
  for (const char c : parameters) {
    if (c < '0' || c > '9' || value > 99) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  for (const char byte : bytes) feedByte(static_cast<unsigned char>(byte));
}

std::optional<std::uint8_t> KeyDecoder::nextKey() {
  if (keys_.empty()) return std::nullopt;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::timeout() {
  if (pending_.empty()) return;
  const std::string rest = pending_.substr(1);
  const bool escape = static_cast<unsigned char>(pending_[0]) == kEscapeByte;
  pending_.clear();
  if (!escape) return;  // an unfinished UTF-8 character is dropped
  keys_.push_back(kKeyEscape);
  for (const char c : rest) plainByte(static_cast<unsigned char>(c));
}

void KeyDecoder::feedByte(unsigned char byte) {
  if (discarding_) {
    discarding_ = !isFinal(byte);
    return;
  }
  if (!pending_.empty()) {
    pending_.push_back(static_cast<char>(byte));
    decodePending();
    return;
  }
  if (byte == kEscapeByte || ansi::utf8SequenceLength(byte) != 0) {
    pending_.push_back(static_cast<char>(byte));
    return;
  }
  plainByte(byte);
}

void KeyDecoder::plainByte(unsigned char byte) {
  const bool afterCr = afterCarriageReturn_;
  afterCarriageReturn_ = byte == kCarriageReturn;
  if (byte == kLineFeed && afterCr) return;
  if (byte == kCarriageReturn || byte == kLineFeed) {
    keys_.push_back(kKeyEnter);
  } else if (byte == kDeleteByte || byte == kKeyBackspace) {
    keys_.push_back(kKeyBackspace);
  } else if (byte == 0) {
    extended(kScanCtrlAt);
  } else if (byte < 0x80) {
    keys_.push_back(byte);
  }
  // Any other byte (a stray UTF-8 continuation) is no key.
}

void KeyDecoder::decodePending() {
  if (static_cast<unsigned char>(pending_[0]) == kEscapeByte) {
    finishEscape();
  } else {
    finishUtf8();
  }
}

// ESC [ params final, or ESC O final; an ESC followed by anything else is an
// ESC key and then that byte.
void KeyDecoder::finishEscape() {
  const unsigned char second = static_cast<unsigned char>(pending_[1]);
  if (second != '[' && second != 'O') {
    pending_.clear();
    keys_.push_back(kKeyEscape);
    afterCarriageReturn_ = false;
    feedByte(second);
    return;
  }
  if (pending_.size() < 3) return;
  const unsigned char last = static_cast<unsigned char>(pending_.back());
  if (second == '[' && !isFinal(last)) {
    if (pending_.size() > kMaxSequence) {
      pending_.clear();
      discarding_ = true;  // up to and with the final byte of the sequence
    }
    return;
  }
  const std::string_view body = std::string_view(pending_).substr(2, pending_.size() - 3);
  const std::uint8_t scan = last == '~' && second == '[' ? scanOfTilde(firstParameter(body)) : scanOfFinal(last);
  pending_.clear();
  afterCarriageReturn_ = false;
  if (scan != 0) extended(scan);
}

void KeyDecoder::finishUtf8() {
  const unsigned char last = static_cast<unsigned char>(pending_.back());
  if ((last & 0xC0) != 0x80) {
    // Broken character: drop what came so far and take the new byte afresh.
    pending_.pop_back();
    pending_.clear();
    feedByte(last);
    return;
  }
  if (pending_.size() < ansi::utf8SequenceLength(static_cast<unsigned char>(pending_[0]))) return;
  const std::string glyph = ansi::utf8ToCp437(pending_);
  pending_.clear();
  afterCarriageReturn_ = false;
  // Only printable glyphs: a character that maps onto a control code is no key.
  if (glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) >= 0x20) {
    keys_.push_back(static_cast<std::uint8_t>(glyph[0]));
  }
}

void KeyDecoder::extended(std::uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
}

}  // namespace lorvex::editor
