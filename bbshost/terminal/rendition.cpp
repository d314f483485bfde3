#include "bbshost/terminal/rendition.h"

#include <string_view>
#include <vector>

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

// The parameters that take `from` to `to`, or nothing when they cannot
// without a reset.
std::optional<std::vector<int>> changes(std::uint8_t from, std::uint8_t to, ansi::Charset charset) {
  std::vector<int> codes;
  const bool cp437 = charset == ansi::Charset::cp437;
  if (cp437 && ((bright(from) && !bright(to)) || (blinking(from) && !blinking(to)))) return std::nullopt;
  if (cp437 && bright(to) && !bright(from)) codes.push_back(1);
  if (!cp437 && blinking(from) && !blinking(to)) codes.push_back(25);
  if (blinking(to) && !blinking(from)) codes.push_back(5);
  const bool colourDiffers = foreground(from) != foreground(to) || (!cp437 && bright(from) != bright(to));
  // Bold on the default foreground is bright white on a BBS client but bold
  // grey on the web clients built on xterm.js: white is named whenever bold
  // comes on, so that no terminal has a default to fall back to.
  const bool whiteTurnsBright = cp437 && bright(to) && !bright(from) && foreground(to) == foreground(kDefault);
  if (colourDiffers || whiteTurnsBright) codes.push_back(foregroundCode(to, charset));
  if (background(from) != background(to)) codes.push_back(40 + ansiColour(background(to)));
  return codes;
}

std::string sequence(const std::vector<int>& codes) {
  if (codes.empty()) return {};
  std::string text = "\x1b[";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i != 0) text.push_back(';');
    text += std::to_string(codes[i]);
  }
  text.push_back('m');
  return text;
}

// The shortest way from `shown` to exactly `wanted`.
std::string shortestTo(std::optional<std::uint8_t> shown, std::uint8_t wanted, ansi::Charset charset) {
  // From the default every change is an addition, so there always is a way.
  std::vector<int> reset = {0};
  const auto fromDefault = changes(kDefault, wanted, charset);
  reset.insert(reset.end(), fromDefault->begin(), fromDefault->end());
  std::string best = sequence(reset);
  if (!shown) return best;
  if (*shown == wanted) return {};
  if (const auto codes = changes(*shown, wanted, charset)) {
    std::string direct = sequence(*codes);
    if (direct.size() <= best.size()) best = std::move(direct);
  }
  return best;
}

}  // namespace

std::uint8_t appendRendition(std::string& out, std::optional<std::uint8_t> shown, std::uint8_t wanted,
                             bool blank, ansi::Charset charset) {
  if (shown == wanted) return wanted;  // nothing is shorter than nothing: the common case, without the search
  std::vector<std::uint8_t> targets = {wanted};
  if (blank) {
    const auto withBackground = [&](std::uint8_t attribute) {
      return static_cast<std::uint8_t>((attribute & ~kBackgroundBits) | (wanted & kBackgroundBits));
    };
    if (shown) targets.push_back(withBackground(*shown));
    targets.push_back(withBackground(kDefault));
  }
  std::uint8_t chosen = targets.front();
  std::string best = shortestTo(shown, chosen, charset);
  for (const std::uint8_t target : targets) {
    std::string candidate = shortestTo(shown, target, charset);
    if (candidate.size() < best.size()) {
      best = std::move(candidate);
      chosen = target;
    }
  }
  out += best;
  return chosen;
}

}  // namespace lorvex::bbshost
