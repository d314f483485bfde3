#include "door/abbrev/abbreviations.h"

#include <exception>
#include <fstream>
#include <new>

#include "door/abbrev/abbreviation_file.h"
#include "door/state/door.h"

namespace lorvex {

void LoadAbbreviations(Door& door) {
  door.abbrevs = AbbrevTable{};
  std::ifstream file(abbreviationFilePath(door), std::ios::binary);
  if (!file) return;
  try {
    readAbbreviations(file, door.abbrevs);
  } catch (const std::bad_alloc&) {
    // The pairs read before memory ran out are kept; the chat goes on.
  } catch (const std::exception&) {
    // A file that opens but cannot be read (a directory, a disk error) is
    // taken as a missing one.
    door.abbrevs = AbbrevTable{};
  }
}

}  // namespace lorvex
