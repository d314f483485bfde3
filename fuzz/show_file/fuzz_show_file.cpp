// Menu function 39 on any file, in the virtual host, with a page length and
// the sysop's answers to the more-prompts from the input. No crash; the
// function returns; both sides see the same screen, with the cursor on it;
// and that screen is the file's: ANSI art (a file with an ESC) painted
// whole, else the text before its first Ctrl-Z, line by line (cut at LF, a
// CR before the LF dropped), each line's rows as the screen fills them and
// its end as CR LF, with a more-prompt after every page of rows that N, S
// or ESC ends and any other key goes on from, the prompt cleared by any
// answer (with no answer at all it stays, and the listing ends).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/ansi_interpreter.h"
#include "ansi/cell_grid.h"
#include "bbshost/virtual/virtual_host.h"
#include "fuzz/support/input_parts.h"

namespace {

using lorvex::ansi::CellGrid;

void check(bool property) {
  if (!property) std::abort();
}

bool onScreen(const CellGrid& grid) {
  return grid.cursorColumn() >= 1 && grid.cursorColumn() <= lorvex::ansi::kColumns && grid.cursorRow() >= 1 &&
         grid.cursorRow() <= lorvex::ansi::kRows;
}

// The text before its first Ctrl-Z, cut at LF, a CR before the LF dropped.
std::vector<std::string_view> linesOf(std::string_view file) {
  file = file.substr(0, file.find('\x1a'));
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

bool endsListing(unsigned char key) { return key == 'n' || key == 'N' || key == 's' || key == 'S' || key == 27; }

// The listing as the screen shows it: each row painted, and after every
// pageLength rows a more-prompt, which the next answer clears, going on or
// ending the listing.
class Listing {
 public:
  Listing(CellGrid& grid, int pageLength, std::string_view answers)
      : grid_(grid), pageLength_(pageLength), answers_(answers) {}

  // False once an answer (or none) ended the listing.
  bool row(const std::string& bytes) {
    lorvex::ansi::paintAnsi(grid_, bytes);
    if (pageLength_ <= 0 || ++rows_ % pageLength_ != 0) return true;
    for (const char c : std::string_view("More (Y/n)? ")) grid_.put(static_cast<std::uint8_t>(c));
    if (answers_.empty()) return false;
    const bool ends = endsListing(static_cast<unsigned char>(answers_.front()));
    answers_.remove_prefix(1);
    grid_.carriageReturn();
    grid_.clearToEndOfLine();
    return !ends;
  }

 private:
  CellGrid& grid_;
  int pageLength_;
  std::string_view answers_;
  int rows_ = 0;
};

// One line's rows: it fills a row whenever its column reaches 80 (a tab to
// the next stop of eight, short of column 80; CR and Backspace back; a bell
// nothing), and its end ends the row it is on unless it ended just as a
// row filled.
bool listLine(std::string_view line, Listing& listing) {
  std::string row;
  int column = 0;
  bool filled = false;
  for (const char c : line) {
    row += c;
    filled = false;
    if (c == '\r') column = 0;
    else if (c == '\b') column = column > 0 ? column - 1 : 0;
    else if (c == '\t') column = std::min((column / 8 + 1) * 8, lorvex::ansi::kColumns - 1);
    else if (c != '\a') ++column;
    if (column < lorvex::ansi::kColumns) continue;
    if (!listing.row(row)) return false;
    row.clear();
    column = 0;
    filled = true;
  }
  return filled || listing.row(row + "\r\n");
}

// The screen the file must leave, worked out from the file and the answers.
// Art is told by an ESC in the first 64 KB, the piece read first.
CellGrid expectedScreen(std::string_view file, int pageLength, std::string_view answers) {
  CellGrid grid;
  if (file.substr(0, 64 * 1024).find('\x1b') != std::string_view::npos) {
    lorvex::ansi::paintAnsi(grid, file);
    return grid;
  }
  Listing listing(grid, pageLength, answers);
  for (const std::string_view line : linesOf(file)) {
    if (!listLine(line, listing)) break;
  }
  return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int pageLength = data[0] % 8 == 0 ? 0 : data[0] % 30;
  const std::vector<std::string_view> parts =
      lorvex::fuzzing::inputParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 2);
  const std::string_view file = parts[0];
  const std::string_view answers = parts[1];

  lorvex::VirtualHost host;
  host.writeHomeFile("BULLETIN.TXT", file);
  host.setListPageLength(pageLength);
  host.sysopTypes(answers);
  const int code = host.run([](lorvex::Host& door, const std::vector<std::string>&) {
    door.HostMenuFunction(39, "BULLETIN.TXT");
    return 0;
  });
  check(code == 0);
  check(onScreen(host.sysopScreen()) && onScreen(host.callerScreen()));
  check(host.sysopScreen() == host.callerScreen());
  check(host.sysopScreen() == expectedScreen(file, pageLength, answers));
  return 0;
}
