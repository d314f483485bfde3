/*
 * Turns a definition into file text by walking the table the readers use.
 */
#include "chatter/chatter_writer.h"

#include "chatter/chatter_format.h"

namespace lorvex {
namespace {

std::string lineText(const ChatterLine& line, const ChatterDef& chatter) {
  switch (line.kind) {
    case ChatterLineKind::kHeader: return std::string(kChatterHeader);
    // The byte is promoted to int, so 7 is written as "7".
    case ChatterLineKind::kNumber: return std::to_string(line.numberOf(chatter));
    case ChatterLineKind::kText: return line.textOf(chatter);
  }
  return {};
}

}  // namespace

std::string writeChatterText(const ChatterDef& chatter) {
  std::string out;
  // sinceVersion is not tested: the header says 2.1, so the name lines must follow.
  for (const ChatterLine& line : chatterLines()) {
    out += lineText(line, chatter);
    out += "\r\n";
  }
  return out;
}

}  // namespace lorvex
