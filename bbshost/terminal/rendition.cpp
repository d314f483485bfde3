#include "bbshost/terminal/rendition.h"

#include <array>
#include <cstddef>

namespace lorvex::bbshost {
namespace {

constexpr std::uint8_t kDefault = 0x07;  // what SGR 0 shows: grey on black
constexpr std::uint8_t kColourBits = 0x07;
constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBackgroundBits = 0x70;
constexpr std::uint8_t kBlink = 0x80;

// PC colours have blue at bit 0; ANSI colours have red there.
int ansiColour(int pcColour) { return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2); }

int foreground(std::uint8_t attribute) { return attribute & kColourBits; }
int background(std::uint8_t attribute) { return (attribute & kBackgroundBits) >> 4; }
bool bright(std::uint8_t attribute) { return (attribute & kBright) != 0; }
bool blinking(std::uint8_t attribute) { return (attribute & kBlink) != 0; }

int foregroundCode(std::uint8_t attribute, ansi::Charset charset) {
  const int base = charset == ansi::Charset::utf8 && bright(attribute) ? 90 : 30;
  return base + ansiColour(foreground(attribute));
}

// The parameters of one SGR sequence: at most a reset, bold or normal
// intensity, blink, a foreground and a background. Kept in place: an SGR goes with many
// keystrokes.
class Codes {
 public:
  void add(int code) { codes_[count_++] = code; }
  void append(const Codes& more) {
    for (std::size_t i = 0; i < more.count_; ++i) add(more.codes_[i]);
  }
  // How long the sequence is: ESC [ codes separated by ; and m.
  std::size_t length() const {
    if (count_ == 0) return 0;
    std::size_t length = 2 + count_;  // ESC [, the ;s and the m
    for (std::size_t i = 0; i < count_; ++i) length += codes_[i] >= 10 ? 2u : 1u;
    return length;
  }
  void appendTo(std::string& out) const {
    if (count_ == 0) return;
    out += "\x1b[";
    for (std::size_t i = 0; i < count_; ++i) {
      if (i != 0) out.push_back(';');
      if (codes_[i] >= 10) out.push_back(static_cast<char>('0' + codes_[i] / 10));
      out.push_back(static_cast<char>('0' + codes_[i] % 10));
    }
    out.push_back('m');
  }

 private:
  std::array<int, 6> codes_{};  // every code is below 100
  std::size_t count_ = 0;
};

// The parameters that take `from` to `to`, or nothing when they cannot
// without a reset.
std::optional<Codes> changes(std::uint8_t from, std::uint8_t to, ansi::Charset charset) {
  Codes codes;
  const bool cp437 = charset == ansi::Charset::cp437;
  if (cp437 && ((bright(from) && !bright(to)) || (blinking(from) && !blinking(to)))) return std::nullopt;
  if (cp437 && bright(to) && !bright(from)) codes.add(1);
  // The Linux console takes 90-97 for bold with 30-37: without a 22 the
  // dark colour after a bright one would stay bright there.
  if (!cp437 && bright(from) && !bright(to)) codes.add(22);
  if (!cp437 && blinking(from) && !blinking(to)) codes.add(25);
  if (blinking(to) && !blinking(from)) codes.add(5);
  const bool colourDiffers = foreground(from) != foreground(to) || (!cp437 && bright(from) != bright(to));
  // Bold on the default foreground is bright white on a BBS client but bold
  // grey on the web clients built on xterm.js: white is named whenever bold
  // comes on, so that no terminal has a default to fall back to.
  const bool whiteTurnsBright = cp437 && bright(to) && !bright(from) && foreground(to) == foreground(kDefault);
  if (colourDiffers || whiteTurnsBright) codes.add(foregroundCode(to, charset));
  if (background(from) != background(to)) codes.add(40 + ansiColour(background(to)));
  return codes;
}

// The shortest way from `shown` to exactly `wanted`.
Codes shortestTo(std::optional<std::uint8_t> shown, std::uint8_t wanted, ansi::Charset charset) {
  // From the default every change is an addition, so there always is a way.
  Codes best;
  best.add(0);
  best.append(*changes(kDefault, wanted, charset));
  if (!shown) return best;
  if (*shown == wanted) return {};
  if (const auto direct = changes(*shown, wanted, charset); direct && direct->length() <= best.length()) return *direct;
  return best;
}

}  // namespace

std::uint8_t appendRendition(std::string& out, std::optional<std::uint8_t> shown, std::uint8_t wanted,
                             bool blank, ansi::Charset charset) {
  if (shown == wanted) return wanted;  // nothing is shorter than nothing: the common case, without the search
  std::array<std::uint8_t, 3> targets = {wanted};
  std::size_t count = 1;
  if (blank) {
    const auto withBackground = [&](std::uint8_t attribute) {
      return static_cast<std::uint8_t>((attribute & ~kBackgroundBits) | (wanted & kBackgroundBits));
    };
    if (shown) targets[count++] = withBackground(*shown);
    targets[count++] = withBackground(kDefault);
  }
  std::uint8_t chosen = targets.front();
  Codes best = shortestTo(shown, chosen, charset);
  for (std::size_t i = 1; i < count; ++i) {
    const Codes candidate = shortestTo(shown, targets[i], charset);
    if (candidate.length() < best.length()) {
      best = candidate;
      chosen = targets[i];
    }
  }
  best.appendTo(out);
  return chosen;
}

}  // namespace lorvex::bbshost
