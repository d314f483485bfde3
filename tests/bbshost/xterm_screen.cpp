/*
 * Paints bytes with xterm.js in a Node.js child process and keeps the result as PC cells. The
 * constructor does all the work: runXterm passes the bytes through a scratch file and collects the
 * printed screen from a pipe, then read parses it a word per cell. Nothing can be fed afterwards,
 * so a test that wants a later state builds a new object.
 */
#include "tests/bbshost/xterm_screen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "ansi/cp437.h"
#include "tests/bbshost/terminal_cell.h"

// POSIX leaves this declaration to the program; through it the child gets the tests' own
// environment.
extern char** environ;

namespace lorvex::bbshost::testing {
namespace {

// "d", "p<index>" or "r<rgb>": the palette index, -1 for the default, nullopt for RGB.
std::optional<int> paletteIndex(const std::string& colour) {
  if (colour == "d") return -1;
  // The length test keeps a bare "p" from stoi, which throws when there are no digits.
  if (colour.size() > 1 && colour[0] == 'p') return std::stoi(colour.substr(1));
  return std::nullopt;
}

// One cell as xterm_screen.mjs writes it: code point, foreground, background, bold and blink.
ansi::Cell parseCell(const std::string& word) {
  std::istringstream fields(word);
  std::string code;
  std::string foreground;
  std::string background;
  std::string flags;
  std::getline(fields, code, ',');
  std::getline(fields, foreground, ',');
  std::getline(fields, background, ',');
  std::getline(fields, flags, ',');
  // The code point is in hex: "2588" is U+2588, the full block, 0xDB in code page 437.
  const auto glyph = ansi::unicodeToCp437(static_cast<char32_t>(std::stoul(code, nullptr, 16)));
  ansi::Cell cell{glyph.value_or(kNoGlyph), kUnknownColour};
  const bool bold = flags.size() == 2 && flags[0] == '1';
  const bool blink = flags.size() == 2 && flags[1] == '1';
  const auto fore = paletteIndex(foreground);
  const auto back = paletteIndex(background);
  // These colours have no certain PC attribute, so the cell goes back with its glyph and
  // kUnknownColour. A default foreground is -1 and passes unless it is bold.
  if (!fore || !back || *fore > 15 || *back > 7 || (*fore < 0 && bold)) return cell;
  int pcForeground = 7;
  // Bold and the bright bit both end as 8, so bold p1 and plain p9 give the same foreground.
  if (*fore >= 0) pcForeground = pcColour(*fore & 7) | ((*fore & 8) != 0 || bold ? 8 : 0);
  const int pcBackground = *back < 0 ? 0 : pcColour(*back);
  cell.attribute = static_cast<std::uint8_t>(pcForeground | (pcBackground << 4) | (blink ? 0x80 : 0));
  return cell;
}

// unique_ptr calls this only for a file that is not null, so a failed tmpfile does not reach
// fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Runs xterm_screen.mjs with the bytes as its input; its output, or nullopt.
std::optional<std::string> runXterm(std::string_view bytes, int rows, WindowRequests requests, std::string& error) {
  const std::unique_ptr<std::FILE, FileCloser> input(std::tmpfile());
  int output[2];
  // The child shares this descriptor's offset, so the bytes must be flushed and the offset set
  // back to 0, or node would start reading at the end. The pipe is made last, so an earlier
  // failure leaves no pipe ends open.
  if (!input || std::fwrite(bytes.data(), 1, bytes.size(), input.get()) != bytes.size() ||
      std::fflush(input.get()) != 0 || ::lseek(fileno(input.get()), 0, SEEK_SET) != 0 || ::pipe(output) != 0) {
    error = "no scratch file or pipe for xterm.js";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fileno(input.get()), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::string script = XTERM_SCREEN_SCRIPT;
  std::string node = "node";
  std::string rowCount = std::to_string(rows);
  std::string resizes = requests == WindowRequests::honoured ? "resizes" : "ignores";
  char* arguments[] = {node.data(), script.data(), rowCount.data(), resizes.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "node", &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  std::string screen;
  char buffer[65536];
  // Reading comes before waitpid because node would block on a full pipe and never exit. The end
  // of file comes only once our copy of the write end is closed too.
  for (ssize_t got; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
    screen.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(output[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "xterm.js did not run: scripts/test.sh installs Node.js and, in tests/xterm, @xterm/headless";
    return std::nullopt;
  }
  return screen;
}

}  // namespace

XtermScreen::XtermScreen(std::string_view bytes, int rows, WindowRequests requests)
    : cells_(static_cast<std::size_t>(ansi::kColumns * rows), ansi::Cell{}) {
  if (const auto screen = runXterm(bytes, rows, requests, error_)) read(*screen);
}

// As many rows as xterm.js printed: a resize may have changed the count.
void XtermScreen::read(const std::string& screen) {
  std::istringstream rows(screen);
  std::vector<ansi::Cell> cells;
  for (std::string word; rows >> word;) cells.push_back(parseCell(word));
  // A screen of 25 rows needs 2000 words; 2400 are taken as 30 rows. With too few words or a
  // broken row the blank cells stay.
  if (cells.size() < cells_.size() || cells.size() % ansi::kColumns != 0) {
    error_ = "xterm.js wrote less than a screen";
    return;
  }
  cells_ = std::move(cells);
}

ansi::Cell XtermScreen::cell(int column, int row) const {
  // Cells lie row after row: column 3 of row 2 is at 80 + 3 - 1 = 82. The caller keeps column and
  // row in range, as nothing checks them here.
  return cells_[static_cast<std::size_t>((row - 1) * ansi::kColumns + column - 1)];
}

}  // namespace lorvex::bbshost::testing
