// A floor under the bytes any encoder needs to take a terminal from one
// screen to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ansi/cell_grid.h"
#include "ansi/charset.h"

namespace lorvex::bbshost::bench {

// Counts, for the cells that look different: each glyph's bytes (a run of
// blanks at most 3, an erase); 4 for every change of attribute from one
// glyph to the next (the shortest SGR), pen being the attribute of the last
// glyph painted before; 1 for every jump of the cursor (the shortest move),
// also to where the cursor ends.
std::size_t leastBytes(const ansi::CellGrid& before, const ansi::CellGrid& after, ansi::Charset charset,
                       std::optional<std::uint8_t>& pen);

}  // namespace lorvex::bbshost::bench
