// LoadChatter's reading of a chatter file: any bytes give a clear problem or a
// chatter whose texts fit their fields, and a loaded chatter survives saving.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/chatter_file.h"

namespace {

using lorvex::editor::ChatterFile;
using lorvex::editor::ChatterTextProblem;

bool load(std::string_view text, ChatterFile& chatter) {
  ChatterTextProblem problem;
  if (!lorvex::editor::readChatterText(text, chatter, problem)) {
    if (problem.line < 2 || problem.found.empty() || problem.found.size() > 24) std::abort();
    return false;
  }
  lorvex::editor::applyChatterDefaults(chatter, 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ChatterFile chatter;
  if (!load(text, chatter)) return 0;
  if (chatter.Description.size() > lorvex::editor::kDescriptionCapacity) std::abort();
  for (const auto& nameTemplate : chatter.NameTemplate) {
    if (nameTemplate.size() > lorvex::editor::kTemplateCapacity) std::abort();
  }
  ChatterFile again;
  if (!load(lorvex::editor::writeChatterText(chatter), again) || !(again == chatter)) std::abort();
  return 0;
}
