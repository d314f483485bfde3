// Random chatter definition files: the reader never reads or writes outside
// its buffers, keeps templates to 79 characters without line ends, and reads
// a file the same whether a definition was loaded before or not (except the
// name fields an old version leaves alone).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "chatter/chatter_format.h"
#include "chatter/chatter_line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  lorvex::ChatterDef fresh;
  std::istringstream first(bytes);
  lorvex::readChatterDef(first, fresh);

  lorvex::ChatterDef loaded;
  loaded.NameTemplate = {"sysop", "caller"};
  loaded.NameRow = {3, 4};
  std::istringstream second(bytes);
  lorvex::readChatterDef(second, loaded);

  for (const std::string& text : fresh.NameTemplate) {
    if (text.size() > lorvex::kDoorTemplateLength) __builtin_trap();
    if (text.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
  if (fresh.FileVersion != loaded.FileVersion || !(fresh.Window == loaded.Window)) __builtin_trap();
  if (fresh.FileVersion >= 21 && !(fresh == loaded)) __builtin_trap();
  if (fresh.FileVersion < 21 && (fresh.NameColumn[0] != 0 || loaded.NameRow[0] != 3)) __builtin_trap();
  return 0;
}
