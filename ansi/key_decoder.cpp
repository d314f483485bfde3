#include "ansi/key_decoder.h"

#include <cstdlib>
#include <optional>

#include "ansi/cp437.h"
#include "ansi/pc_keys.h"

namespace lorvex::ansi {
namespace {

constexpr unsigned char kEscapeByte = 0x1B;
constexpr unsigned char kDeleteByte = 0x7F;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
// No key sequence is longer; anything longer is not a key and is dropped.
constexpr std::size_t kLongestSequence = 16;

bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
// rxvt's Shift-Delete, Shift-Home and the like: CSI n $.
constexpr unsigned char kRxvtShift = '$';

bool isNumber(const std::string& parameters) {
  return !parameters.empty() && parameters.find_first_not_of("0123456789") == std::string::npos;
}

// The first number of a CSI parameter text ("5" of "5;3"), or 1.
int firstParameter(const std::string& parameters) {
  if (parameters.empty() || parameters[0] < '0' || parameters[0] > '9') return 1;
  return std::atoi(parameters.c_str());
}

// xterm and VT220 keys: CSI n ~.
std::optional<int> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return kScanHome;
    case 2: return kScanInsert;
    case 3: return kScanDelete;
    case 4:
    case 8: return kScanEnd;
    case 5: return kScanPageUp;
    case 6: return kScanPageDown;
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: break;
  }
  if (number >= 11 && number <= 15) return kScanF1 + number - 11;  // F1-F5
  if (number >= 17 && number <= 21) return kScanF1 + 5 + number - 17;  // F6-F10
  return std::nullopt;
}

// Final bytes shared by CSI and SS3 (ESC O): cursor keys, Home, End, F1-F4.
// rxvt sends Shift with an arrow as CSI a to d and Ctrl with one as SS3 a to
// d: a modified key is the key, as xterm's CSI 1;5 C is.
std::optional<int> finalKey(unsigned char final) {
  switch (final) {
    case 'A':
    case 'a': return kScanUp;
    case 'B':
    case 'b': return kScanDown;
    case 'C':
    case 'c': return kScanRight;
    case 'D':
    case 'd': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return kScanF1 + (final - 'P');
    default: return std::nullopt;
  }
}

// A meta byte is a letter or digit with bit 7 set, as some terminals send Alt.
int metaKey(unsigned char byte) {
  const int scan = altScanCode(static_cast<char>(byte & 0x7F));
  return scan == 0 ? 0 : extendedKey(scan);
}

}  // namespace

KeyDecoder::KeyDecoder(Charset charset, Cp437Keys cp437Keys) : charset_(charset), cp437Keys_(cp437Keys) {}

void KeyDecoder::feed(std::string_view bytes, std::vector<int>& keys) {
  for (const char byte : bytes) feedByte(static_cast<unsigned char>(byte), keys);
}

void KeyDecoder::feedByte(unsigned char byte, std::vector<int>& keys) {
  if (state_ != State::ground) afterCarriageReturn_ = false;
  switch (state_) {
    case State::ground: ground(byte, keys); return;
    case State::escape: escape(byte, keys); return;
    case State::escapeAgain: escapeAgain(byte, keys); return;
    case State::csi: csi(byte, keys); return;
    case State::ss3: ss3(byte, keys); return;
    case State::linuxFunction: linuxFunction(byte, keys); return;
    case State::discard: discard(byte, keys); return;
    case State::utf8: utf8(byte, keys); return;
  }
}

void KeyDecoder::timeOut(std::vector<int>& keys) {
  if (state_ == State::escape) keys.push_back(kKeyEscape);
  if (state_ == State::escapeAgain) keys.insert(keys.end(), 2, kKeyEscape);
  if (state_ == State::ss3) keys.push_back(extendedKey(altScanCode('o')));
  if (state_ == State::utf8) {
    dropUtf8(keys);
    return;
  }
  sequence_.clear();
  state_ = State::ground;
}

void KeyDecoder::ground(unsigned char byte, std::vector<int>& keys) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = byte == kCarriageReturn;
  if (byte == kEscapeByte) {
    state_ = State::escape;
  } else if (byte >= 0x80 && (charset_ == Charset::utf8 ||
                                (cp437Keys_ == Cp437Keys::utf8Too && utf8SequenceLength(byte) != 0))) {
    startUtf8(byte, keys);
  } else if (byte == kDeleteByte) {
    keys.push_back(kKeyBackspace);
  } else if (byte == kLineFeed) {
    if (!afterCarriageReturn) keys.push_back(kKeyEnter);
  } else if (byte != 0) {
    keys.push_back(byte);
  }
}

void KeyDecoder::escape(unsigned char byte, std::vector<int>& keys) {
  state_ = State::ground;
  sequence_.clear();
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == kEscapeByte) {
    state_ = State::escapeAgain;
  } else if (const int scan = altScanCode(static_cast<char>(byte)); scan != 0 && byte < 0x80) {
    keys.push_back(extendedKey(scan));
  } else {
    keys.push_back(kKeyEscape);
    ground(byte, keys);
  }
}

// ESC ESC: urxvt, PuTTY, GNU screen and iTerm2 send Alt with an arrow as ESC
// before the arrow's sequence. That is the arrow, as xterm's CSI 1;3 D is:
// taking the first ESC for the quit key would end the chat. Before anything
// else the first ESC is a lone ESC, and the second starts afresh.
void KeyDecoder::escapeAgain(unsigned char byte, std::vector<int>& keys) {
  if (byte == '[' || byte == 'O') {
    escape(byte, keys);
    return;
  }
  keys.push_back(kKeyEscape);
  state_ = State::escape;
  feedByte(byte, keys);
}

void KeyDecoder::csi(unsigned char byte, std::vector<int>& keys) {
  if (byte == '[' && sequence_.empty()) {
    state_ = State::linuxFunction;
  } else if (byte == kRxvtShift && isNumber(sequence_)) {
    // rxvt's shifted keys end in "$", where other terminals have an
    // intermediate byte: waiting on for a final would take the next key.
    state_ = State::ground;
    if (const auto scan = tildeKey(firstParameter(sequence_))) keys.push_back(extendedKey(*scan));
    sequence_.clear();
  } else if (isParameter(byte) || isIntermediate(byte)) {
    sequence_.push_back(static_cast<char>(byte));
    if (sequence_.size() > kLongestSequence) state_ = State::discard;
  } else if (isFinal(byte)) {
    state_ = State::ground;
    // Private markers and intermediates belong to reports (mouse, focus),
    // not to keys.
    const bool plain = sequence_.find_first_not_of("0123456789;") == std::string::npos;
    std::optional<int> scan;
    if (plain && byte == '~') scan = tildeKey(firstParameter(sequence_));
    else if (plain && byte == 'Z') scan = kScanShiftTab;
    else if (plain) scan = finalKey(byte);
    if (scan) keys.push_back(extendedKey(*scan));
    sequence_.clear();
  } else {
    // A control inside a sequence ends it unfinished; the control counts.
    state_ = State::ground;
    sequence_.clear();
    ground(byte, keys);
  }
}

void KeyDecoder::ss3(unsigned char byte, std::vector<int>& keys) {
  if (isParameter(byte) && sequence_.size() < kLongestSequence) {
    sequence_.push_back(static_cast<char>(byte));
    return;
  }
  state_ = State::ground;
  sequence_.clear();
  if (isFinal(byte)) {
    if (const auto scan = finalKey(byte)) keys.push_back(extendedKey(*scan));
    return;
  }
  ground(byte, keys);
}

// The Linux console's F1-F5: ESC [ [ A to E.
void KeyDecoder::linuxFunction(unsigned char byte, std::vector<int>& keys) {
  state_ = State::ground;
  if (byte >= 'A' && byte <= 'E') {
    keys.push_back(extendedKey(kScanF1 + (byte - 'A')));
  } else if (!isFinal(byte)) {
    ground(byte, keys);
  }
}

// The rest of an overlong sequence, up to its final byte.
void KeyDecoder::discard(unsigned char byte, std::vector<int>& keys) {
  if (isParameter(byte) || isIntermediate(byte)) return;
  state_ = State::ground;
  sequence_.clear();
  if (!isFinal(byte)) ground(byte, keys);
}

void KeyDecoder::startUtf8(unsigned char lead, std::vector<int>& keys) {
  utf8Length_ = utf8SequenceLength(lead);
  sequence_.assign(1, static_cast<char>(lead));
  state_ = State::utf8;
  if (utf8Length_ == 0) dropUtf8(keys);
}

void KeyDecoder::utf8(unsigned char byte, std::vector<int>& keys) {
  if (!isContinuation(byte)) {
    dropUtf8(keys);
    ground(byte, keys);
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  if (sequence_.size() < utf8Length_) return;
  if (charset_ == Charset::cp437 && !isUtf8(sequence_)) {
    dropUtf8(keys);
    return;
  }
  utf8Character(keys);
}

// Characters that would be controls are not taken from UTF-8: only typed
// control keys are controls. Characters code page 437 has not are dropped,
// but for two bytes from a code page 437 terminal: they begin with a box or
// block glyph (0xC2-0xDF), and such a glyph followed by one from 0x80-0xBF
// ("═╗", "█▓") is what code page 437 callers type and paste all the time.
void KeyDecoder::utf8Character(std::vector<int>& keys) {
  const std::string glyph = utf8ToCp437(sequence_);
  if (glyph.empty() && charset_ == Charset::cp437 && sequence_.size() == 2) {
    dropUtf8(keys);
    return;
  }
  if (glyph.size() == 1) {
    const auto value = static_cast<unsigned char>(glyph[0]);
    if (value >= 0x20 && value != kDeleteByte) keys.push_back(value);
  }
  sequence_.clear();
  state_ = State::ground;
}

// Bytes that make no UTF-8 character. From a UTF-8 terminal they are
// dropped, but a lone meta byte is Alt with its letter; from a code page 437
// terminal each is the key it is (all are 0x80 and up).
void KeyDecoder::dropUtf8(std::vector<int>& keys) {
  if (charset_ == Charset::cp437) {
    for (const char byte : sequence_) keys.push_back(static_cast<unsigned char>(byte));
  } else if (sequence_.size() == 1) {
    if (const int key = metaKey(static_cast<unsigned char>(sequence_[0]))) keys.push_back(key);
  }
  sequence_.clear();
  state_ = State::ground;
}

}  // namespace lorvex::ansi
