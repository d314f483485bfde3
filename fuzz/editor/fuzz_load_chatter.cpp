// LoadChatter's reading of a chatter file: any bytes give a clear problem or a
// chatter whose texts fit their fields, the same read whole or in pieces, and
// a loaded chatter survives saving.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chatter/chatter_format.h"
#include "chatter/chatter_word_reader.h"
#include "chatter/chatter_writer.h"
#include "editor/chatter_file.h"

namespace {

using lorvex::ChatterDef;
using lorvex::ChatterTextProblem;

// Read in pieces, a text gives what it gives whole, problem and all.
void readsAlikeInPieces(std::string_view text, bool read, const ChatterDef& chatter,
                        const ChatterTextProblem& problem) {
  lorvex::TextPieces pieces(text, text.empty() ? 1 : static_cast<std::uint8_t>(text.back()) % 7 + 1);
  ChatterDef again;
  ChatterTextProblem againProblem;
  if (lorvex::readChatterText(pieces, again, againProblem) != read || !(again == chatter) ||
      againProblem.line != problem.line || againProblem.found != problem.found) {
    std::abort();
  }
}

bool load(std::string_view text, ChatterDef& chatter) {
  ChatterTextProblem problem;
  const bool read = lorvex::readChatterText(text, chatter, problem);
  readsAlikeInPieces(text, read, chatter, problem);
  if (!read) {
    if (problem.line < 2 || problem.found.empty() || problem.found.size() > 24) std::abort();
    return false;
  }
  lorvex::editor::applyChatterDefaults(chatter, 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ChatterDef chatter;
  if (!load(text, chatter)) return 0;
  if (chatter.Description.size() > lorvex::kDescriptionCapacity) std::abort();
  for (const auto& nameTemplate : chatter.NameTemplate) {
    if (nameTemplate.size() > lorvex::kTemplateCapacity) std::abort();
  }
  ChatterDef again;
  if (!load(lorvex::writeChatterText(chatter), again) || !(again == chatter)) std::abort();
  return 0;
}
