// libvterm as the tests' terminal: an emulator written by others, so what the
// host sends is checked against how a real terminal paints it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ansi/cell_grid.h"
#include "ansi/charset.h"
#include "ansi/glyph_encoding.h"
#include "bbshost/terminal/cursor_move.h"

struct VTerm;

namespace lorvex::bbshost::testing {

// How a cp437 terminal draws bold on the default foreground: bright white as
// BBS clients do, or bold grey as the web clients built on xterm.js do.
enum class DefaultBold { bright, grey };

class VtermScreen {
 public:
  // An 80x25 terminal, or a wider one; cells are read in its first 80
  // columns. A cp437 one shows bytes 0x80-0xFF as their PC glyphs, as BBS
  // clients do; a bright foreground shows as bold there (bold on the default
  // foreground as defaultBold says).
  explicit VtermScreen(ansi::Charset charset, int columns = ansi::kColumns,
                       DefaultBold defaultBold = DefaultBold::bright);
  // As above; a cp437 one with c1 controls takes bytes 0x80-0x9F as C1
  // controls, as the Linux console does in a code page 437 locale.
  VtermScreen(ansi::Charset charset, ansi::C1Bytes c1);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);

  // A cell as a PC glyph and attribute; glyphs with no PC form come back as 0x01.
  ansi::Cell cell(int column, int row) const;
  Position cursor() const;
  // The glyphs of one row, 80 bytes of code page 437.
  std::string rowText(int row) const;
  // The first row holding text, or 0.
  int findRow(std::string_view text) const;
  // The window title, as the bytes received set it; empty until they do.
  const std::string& title() const { return title_; }

 private:
  static int setProperty(int property, const char* text, void* self);

  ansi::Charset charset_;
  ansi::C1Bytes c1_ = ansi::C1Bytes::glyphs;
  DefaultBold defaultBold_;
  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal_;
  std::string title_;
};

// The bytes as a door relay passes them on that turns every LF into CR LF
// (ENiGMA's does, for stdio and socket doors alike).
std::string relayedLineFeeds(std::string_view bytes);

// The differences between what the terminal shows and the grid, as text for
// a failure message; empty when they look alike (a blank's foreground aside).
// c1: what the terminal was sent for glyphs 0x80-0x9F.
std::string describeDifferences(const VtermScreen& screen, const ansi::CellGrid& grid, ansi::Charset charset,
                                ansi::C1Bytes c1 = ansi::C1Bytes::glyphs);

}  // namespace lorvex::bbshost::testing
