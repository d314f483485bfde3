// Menu function 39 on any file, in the virtual host, with a page length and
// the sysop's answers to the more-prompts from the input. No crash; the
// function returns; both sides see the same screen, with the cursor on it;
// and that screen is the file's: ANSI art (a file with an ESC) painted
// whole, else its lines one by one (cut at LF, a CR before the LF dropped,
// none from the first holding a Ctrl-Z on), each followed by CR LF, with a
// more-prompt after every page that N, S or ESC (or no answer at all) ends
// and any other key clears.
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

std::vector<std::string_view> linesOf(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\x1a') != std::string_view::npos) break;
    lines.push_back(line);
  }
  return lines;
}

bool endsListing(unsigned char key) { return key == 'n' || key == 'N' || key == 's' || key == 'S' || key == 27; }

// The screen the file must leave, worked out from the file and the answers.
CellGrid expectedScreen(std::string_view file, int pageLength, std::string_view answers) {
  CellGrid grid;
  if (file.find('\x1b') != std::string_view::npos) {
    lorvex::ansi::paintAnsi(grid, file);
    return grid;
  }
  int listed = 0;
  for (const std::string_view line : linesOf(file)) {
    lorvex::ansi::paintAnsi(grid, std::string(line) + "\r\n");
    if (pageLength <= 0 || ++listed % pageLength != 0) continue;
    for (const char c : std::string_view("More (Y/n)? ")) grid.put(static_cast<std::uint8_t>(c));
    if (answers.empty() || endsListing(static_cast<unsigned char>(answers.front()))) break;
    answers.remove_prefix(1);
    grid.carriageReturn();
    grid.clearToEndOfLine();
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
