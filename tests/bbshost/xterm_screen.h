// xterm.js, headless under Node.js, as the tests' terminal: the emulator the
// web clients of BBSes are built on, written by others, so what reaches such
// a caller is judged by how it is painted there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ansi/cell_grid.h"

namespace lorvex::bbshost::testing {

// What the terminal does with a program's window-size request (CSI 8;rows;columns t).
enum class WindowRequests { ignored, honoured };

class XtermScreen {
 public:
  // An xterm.js 80 columns wide after it took the bytes (UTF-8, as it reads
  // them). When Node.js or xterm.js does not run, the screen stays blank and
  // error() says why.
  // Honoured window-size requests make it the size asked for, as PuTTY does.
  explicit XtermScreen(std::string_view bytes, int rows = ansi::kRows,
                       WindowRequests requests = WindowRequests::ignored);

  const std::string& error() const { return error_; }
  // A cell as a PC glyph and attribute, coloured as xterm.js draws by default
  // (bold brightens palette colours 0-7, the default background is black and
  // the default foreground grey). A colour that only the web client's theme
  // decides, bold on the default foreground or an RGB colour, comes back as
  // attribute 0xFF, as does a glyph with no PC form as glyph 0x01.
  ansi::Cell cell(int column, int row) const;
  // How many rows it has once it took the bytes.
  int rows() const { return static_cast<int>(cells_.size()) / ansi::kColumns; }

 private:
  void read(const std::string& screen);

  std::vector<ansi::Cell> cells_;
  std::string error_;
};

}  // namespace lorvex::bbshost::testing
