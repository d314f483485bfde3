/*
 * Plays a terminal for the tests: incoming bytes become UTF-8 as the charset and C1 setting ask,
 * go to libvterm, and the painted cells are read back as PC glyph and attribute. feed moves the
 * terminal on, and the title arrives by callback while it runs; the readers show the state as it
 * stands then. Columns and rows count from 1 here and from 0 in libvterm.
 */
#include "tests/bbshost/vterm_screen.h"

#include <vterm.h>

#include <sstream>

#include "ansi/cp437.h"
#include "bbshost/terminal/cell_look.h"
#include "ansi/glyph_encoding.h"
#include "tests/bbshost/terminal_cell.h"

namespace lorvex::bbshost::testing {
namespace {

// A default colour becomes fallback and an RGB colour -1, which cell reports as kUnknownColour.
// The default flags are tested first because libvterm sets them beside the colour's type, so a
// default colour can be indexed or RGB.
int colourIndex(const VTermColor& colour, int fallback) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  return colour.indexed.idx;
}

}  // namespace

VtermScreen::VtermScreen(ansi::Charset charset, int columns, DefaultBold defaultBold)
    : charset_(charset), defaultBold_(defaultBold), terminal_(vterm_new(ansi::kRows, columns), &vterm_free) {
  // feed hands over UTF-8 whatever the charset, since it translates cp437 bytes first.
  vterm_set_utf8(terminal_.get(), 1);
  // libvterm keeps the pointer to this table and does not copy it, so the table has to outlive
  // every terminal.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks all{};
    all.settermprop = [](VTermProp property, VTermValue* value, void* self) {
      // VTermValue is a union: its string may be read only when the property is the title.
      return setProperty(property, property == VTERM_PROP_TITLE ? value->string : nullptr, self);
    };
    return all;
  }();
  VTermScreen* screen = vterm_obtain_screen(terminal_.get());
  vterm_screen_set_callbacks(screen, &callbacks, this);
  // libvterm wants a reset before the screen is first used; 1 makes it a hard one.
  vterm_screen_reset(screen, 1);
}

VtermScreen::VtermScreen(ansi::Charset charset, ansi::C1Bytes c1) : VtermScreen(charset) { c1_ = c1; }

int VtermScreen::setProperty(int property, const char* text, void* self) {
  if (property == VTERM_PROP_TITLE && text != nullptr) static_cast<VtermScreen*>(self)->title_ = text;
  return 1;
}

VtermScreen::~VtermScreen() = default;

void VtermScreen::feed(std::string_view bytes) {
  // A cp437 client's font: every byte from 0x80 is a glyph. A terminal that
  // reads C1 takes 0x80-0x9F as the ESC sequences they stand for (ECMA-48 5.3).
  std::string text;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (charset_ == ansi::Charset::cp437 && c1_ == ansi::C1Bytes::controls && value >= 0x80 && value <= 0x9F) {
      text += '\x1b';
      // 0x9B - 0x40 is 0x5B, so a one-byte CSI goes in as ESC [.
      text.push_back(static_cast<char>(value - 0x40));
    } else if (charset_ == ansi::Charset::cp437 && value >= 0x80) {
      text += ansi::cp437ToUtf8(std::string_view(&byte, 1));
    } else {
      text.push_back(byte);
    }
  }
  vterm_input_write(terminal_.get(), text.data(), text.size());
}

ansi::Cell VtermScreen::cell(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(terminal_.get()), VTermPos{row - 1, column - 1}, &cell);
  ansi::Cell result;
  // libvterm gives code 0 for a cell that holds no glyph; as a space it compares like a written
  // blank.
  if (cell.chars[0] == 0) {
    result.glyph = ' ';
  } else {
    result.glyph = ansi::unicodeToCp437(static_cast<char32_t>(cell.chars[0])).value_or(kNoGlyph);
  }
  int foreground = colourIndex(cell.fg, 7);
  const int background = colourIndex(cell.bg, 0);
  // The attribute has three bits for the background, since the fourth is blink, so a background
  // above 7 cannot be expressed.
  if (foreground < 0 || background < 0 || background > 7) return {result.glyph, kUnknownColour};
  // pcColour takes the three colour bits; the bright bit is put back after it, so index 9 gives
  // pcColour(1) | 8.
  foreground = pcColour(foreground & 7) | (foreground & 8);
  const bool boldGrey = defaultBold_ == DefaultBold::grey && VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  if (charset_ == ansi::Charset::cp437 && cell.attrs.bold && !boldGrey) foreground |= 8;
  const int blink = cell.attrs.blink ? 0x80 : 0;
  // Foreground 15 on PC background 1 with blink gives 0x0F | 0x10 | 0x80, which is 0x9F.
  result.attribute = static_cast<std::uint8_t>(foreground | (pcColour(background) << 4) | blink);
  return result;
}

Position VtermScreen::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return {position.col + 1, position.row + 1};
}

std::string VtermScreen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= ansi::kColumns; ++column) text.push_back(static_cast<char>(cell(column, row).glyph));
  return text;
}

// Rows start at 1, which leaves 0 free for no match. Text that runs on into the next row is not
// found.
int VtermScreen::findRow(std::string_view text) const {
  for (int row = 1; row <= ansi::kRows; ++row) {
    if (rowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// A LF that already has its CR gets a second one: CR LF becomes CR CR LF.
std::string relayedLineFeeds(std::string_view bytes) {
  std::string relayed;
  for (const char byte : bytes) {
    if (byte == '\n') relayed.push_back('\r');
    relayed.push_back(byte);
  }
  return relayed;
}

std::string describeDifferences(const VtermScreen& screen, const ansi::CellGrid& grid, ansi::Charset charset,
                                ansi::C1Bytes c1) {
  std::ostringstream text;
  int shown = 0;
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      ansi::Cell wanted = grid.at(column, row);
      wanted.glyph = ansi::shownGlyph(wanted.glyph, charset, c1);
      const ansi::Cell seen = screen.cell(column, row);
      if (looksAlike(wanted, seen)) continue;
      // Counting goes on after eight lines, so 12 differences print eight cells and then the
      // total, 12.
      if (++shown > 8) continue;
      text << "(" << column << "," << row << ") wanted " << int{wanted.glyph} << "/" << std::hex
           << int{wanted.attribute} << std::dec << " seen " << int{seen.glyph} << "/" << std::hex
           << int{seen.attribute} << std::dec << "\n";
    }
  }
  if (shown > 8) text << "... " << shown << " cells differ\n";
  return text.str();
}

}  // namespace lorvex::bbshost::testing
