// The character set of the terminal a program runs in, as its locale says.
#pragma once

#include "ansi/charset.h"

namespace lorvex::ansi {

// Code page 437 when the locale's codeset is 437, UTF-8 otherwise (a C locale
// mostly sits in a UTF-8 terminal).
Charset localeCharset();

}  // namespace lorvex::ansi
