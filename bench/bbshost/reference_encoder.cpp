#include "bench/bbshost/reference_encoder.h"

#include <vector>

#include "bbshost/terminal/cell_look.h"
#include "ansi/glyph_encoding.h"

namespace lorvex::bbshost::bench {
namespace {

constexpr std::uint8_t kDefault = 0x07;

int foreground(std::uint8_t attribute) { return attribute & 0x07; }
int background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
bool bright(std::uint8_t attribute) { return (attribute & 0x08) != 0; }
bool blinking(std::uint8_t attribute) { return (attribute & 0x80) != 0; }
// PC colours have blue at bit 0, ANSI colours red.
int ansiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

int foregroundCode(std::uint8_t attribute, ansi::Charset charset) {
  const bool brightCode = charset == ansi::Charset::utf8 && bright(attribute);
  return (brightCode ? 90 : 30) + ansiColour(foreground(attribute));
}

std::string sgr(const std::vector<int>& codes) {
  std::string text = "\x1b[";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i != 0) text += ';';
    text += std::to_string(codes[i]);
  }
  return text + "m";
}

// Every part of wanted named after a reset. A cp437 terminal shows bright
// as bold, and bold white is named with its 37 for the clients that would
// draw bold default grey.
std::string afterReset(std::uint8_t wanted, ansi::Charset charset) {
  std::vector<int> codes = {0};
  const bool cp437 = charset == ansi::Charset::cp437;
  if (cp437 && bright(wanted)) codes.push_back(1);
  if (blinking(wanted)) codes.push_back(5);
  if (foreground(wanted) != foreground(kDefault) || bright(wanted)) codes.push_back(foregroundCode(wanted, charset));
  if (background(wanted) != 0) codes.push_back(40 + ansiColour(background(wanted)));
  return sgr(codes);
}

// Only what changed; nothing when a cp437 terminal would need a reset (it
// turns bold and blink off no other way).
std::optional<std::string> changesOnly(std::uint8_t from, std::uint8_t to, ansi::Charset charset) {
  const bool cp437 = charset == ansi::Charset::cp437;
  if (cp437 && ((bright(from) && !bright(to)) || (blinking(from) && !blinking(to)))) return std::nullopt;
  std::vector<int> codes;
  const bool brightOn = bright(to) && !bright(from);
  if (cp437 && brightOn) codes.push_back(1);
  if (!cp437 && blinking(from) && !blinking(to)) codes.push_back(25);
  if (blinking(to) && !blinking(from)) codes.push_back(5);
  if (foreground(from) != foreground(to) || bright(from) != bright(to)) codes.push_back(foregroundCode(to, charset));
  if (background(from) != background(to)) codes.push_back(40 + ansiColour(background(to)));
  return sgr(codes);
}

// CUP; row and column left out where they are 1.
std::string absoluteMove(Position to) {
  if (to.row == 1 && to.column == 1) return "\x1b[H";
  if (to.column == 1) return "\x1b[" + std::to_string(to.row) + "H";
  return "\x1b[" + std::to_string(to.row) + ";" + std::to_string(to.column) + "H";
}

}  // namespace

std::string ReferenceEncoder::update(const ansi::CellGrid& target) {
  if (!known_) return repaint(target);
  std::string out;
  paintChanged(target, out);
  return out;
}

std::string ReferenceEncoder::repaint(const ansi::CellGrid& target) {
  std::string out = "\x1b[0m\x1b[2J";
  pen_ = kDefault;
  shown_ = ansi::CellGrid();
  cursor_.reset();  // terminals differ on where ED leaves it
  known_ = true;
  paintChanged(target, out);
  return out;
}

void ReferenceEncoder::paintChanged(const ansi::CellGrid& target, std::string& out) {
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const ansi::Cell& wanted = target.at(column, row);
      if (!looksAlike(shown_.at(column, row), wanted)) paintCell(column, row, wanted, out);
    }
  }
  moveTo({target.cursorColumn(), target.cursorRow()}, out);
}

void ReferenceEncoder::paintCell(int column, int row, const ansi::Cell& wanted, std::string& out) {
  moveTo({column, row}, out);
  setAttribute(wanted, out);
  ansi::appendGlyph(out, wanted.glyph, charset_);
  shown_.at(column, row) = {wanted.glyph, *pen_};
  // After column 80 terminals differ: the next move is an absolute one.
  cursor_ = column < ansi::kColumns ? std::optional<Position>(Position{column + 1, row}) : std::nullopt;
}

// CUP, or on the same row CR or CUF when shorter.
void ReferenceEncoder::moveTo(Position to, std::string& out) {
  if (cursor_ == to) return;
  std::string move = absoluteMove(to);
  if (cursor_ && cursor_->row == to.row) {
    const int forward = to.column - cursor_->column;
    const std::string relative = to.column == 1   ? "\r"
                                 : forward == 1   ? "\x1b[C"
                                 : forward > 1    ? "\x1b[" + std::to_string(forward) + "C"
                                                  : move;
    if (relative.size() < move.size()) move = relative;
  }
  out += move;
  cursor_ = to;
}

// A blank needs only its background: the pen keeps its foreground then.
void ReferenceEncoder::setAttribute(const ansi::Cell& wanted, std::string& out) {
  const bool blank = isBlankGlyph(wanted.glyph);
  std::uint8_t attribute = wanted.attribute;
  if (blank && pen_) attribute = static_cast<std::uint8_t>((*pen_ & 0x8F) | (wanted.attribute & 0x70));
  if (pen_ == attribute) return;
  std::string best = afterReset(attribute, charset_);
  if (pen_) {
    if (auto changes = changesOnly(*pen_, attribute, charset_); changes && changes->size() <= best.size()) {
      best = std::move(*changes);
    }
  }
  out += best;
  pen_ = attribute;
}

}  // namespace lorvex::bbshost::bench
