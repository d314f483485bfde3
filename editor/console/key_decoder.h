// Turns the bytes a terminal sends for keys into the DOS key codes.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace lorvex::editor {

// The PC scan codes of the extended keys the editor knows.
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;

inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEscape = 27;

// Cursor keys become 0 and their scan code; Backspace is 8 whether the
// terminal sends 8 or 127; Enter is 13 for CR, LF or CR LF; a UTF-8 character
// becomes its code page 437 byte, or nothing when it has none. An ESC is a key
// of its own only once the terminal has sent nothing more for a moment: the
// owner calls timeout() then. Unknown sequences are dropped whole.
class KeyDecoder {
 public:
  void feed(std::string_view bytes);
  // No byte came for the escape delay: an unfinished sequence is taken as typed.
  void timeout();
  // True while an unfinished sequence waits for its next byte or the timeout.
  bool waiting() const { return !pending_.empty(); }
  bool hasKey() const { return !keys_.empty(); }
  std::optional<std::uint8_t> nextKey();

 private:
  void feedByte(unsigned char byte);
  void plainByte(unsigned char byte);
  void decodePending();
  void finishEscape();
  void finishUtf8();
  void extended(std::uint8_t scanCode);

  std::string pending_;
  std::deque<std::uint8_t> keys_;
  bool afterCarriageReturn_ = false;
  bool discarding_ = false;
};

}  // namespace lorvex::editor
