// Failure messages show a chatter definition's fields.
#pragma once

#include <ostream>

#include "chatter/chatter_def.h"

namespace lorvex {

// GoogleTest finds this by the argument's namespace, so it has to stay in lorvex beside
// ChatterDef. Without it a failed comparison would show raw bytes. The int{} is needed because an
// eight-bit number would be streamed as a character.
inline void PrintTo(const ChatterDef& d, std::ostream* out) {
  *out << "version " << int{d.FileVersion};
  for (const ChatterRect& w : d.Window) {
    *out << " window " << int{w.Left} << "," << int{w.Top} << "," << int{w.Right} << "," << int{w.Bottom};
  }
  *out << " colours " << int{d.UpperColor} << "," << int{d.LowerColor} << "," << int{d.DigitsColor} << ","
       << int{d.PunctColor} << "," << int{d.RestColor} << " clock " << int{d.ClockColumn} << ","
       << int{d.ClockRow} << "," << int{d.ClockColor} << "," << int{d.ColonColor} << " description \""
       << d.Description << "\"";
  for (std::size_t i = 0; i < 2; ++i) {
    *out << " name " << int{d.NameColumn[i]} << "," << int{d.NameRow[i]} << ",\"" << d.NameTemplate[i] << "\","
         << int{d.NameAlign[i]};
  }
}

}  // namespace lorvex
