// The alternate character set: OutputCharMap and its switch.
#pragma once

namespace lorvex {

struct Door;

void ToggleAltCharSet(Door& door);

}  // namespace lorvex
