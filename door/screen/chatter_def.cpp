/*
 * Builds the paths of a chatter's files and reads its .CFG file into the door's chatter.
 */
#include "door/screen/chatter_def.h"

#include <fstream>

#include "chatter/chatter_format.h"
#include "chatter/chatter_line_reader.h"
#include "door/state/door.h"

namespace lorvex {

std::string chatterFilePath(const Door& door, int chatterNumber, std::string_view extension) {
  return door.lorvexPath() + chatterFileName(chatterNumber, extension);
}

bool LoadChatterDef(Door& door, int chatterNumber) {
  std::ifstream file(chatterFilePath(door, chatterNumber, ".CFG"), std::ios::binary);
  // Returning before the read leaves door.chatter as it was when the file cannot be opened.
  if (!file) return false;
  readChatterDef(file, door.chatter);
  return true;
}

}  // namespace lorvex
