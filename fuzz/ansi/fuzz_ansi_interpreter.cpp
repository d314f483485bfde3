// Random screen files: painting must stay on the screen, never crash, and a
// file split in two must paint exactly what the whole file paints.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ansi/ansi_interpreter.h"
#include "ansi/cell_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  lorvex::ansi::CellGrid whole;
  lorvex::ansi::paintAnsi(whole, bytes);

  const std::size_t cut = size == 0 ? 0 : data[0] * size / 255;
  lorvex::ansi::CellGrid split;
  lorvex::ansi::AnsiInterpreter interpreter(split);
  interpreter.feed(bytes.substr(0, cut));
  interpreter.feed(bytes.substr(cut));

  if (!(whole == split)) __builtin_trap();
  if (whole.cursorColumn() < 1 || whole.cursorColumn() > lorvex::ansi::kColumns) __builtin_trap();
  if (whole.cursorRow() < 1 || whole.cursorRow() > lorvex::ansi::kRows) __builtin_trap();
  return 0;
}
