// Writing LORVEX<n>.CFG.
#pragma once

#include <string>

#include "chatter/chatter_def.h"

namespace lorvex {

// The 27 lines of the file, each ended with CR LF: the version 2.1 header,
// numbers in plain decimal and texts as they stand. FileVersion is not written.
std::string writeChatterText(const ChatterDef& chatter);

}  // namespace lorvex
