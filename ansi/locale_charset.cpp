/*
 * Takes LC_CTYPE from the environment first, since nl_langinfo reports the codeset of the locale
 * in force.
 */
#include "ansi/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace lorvex::ansi {

Charset localeCharset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strstr(codeset, "437") != nullptr ? Charset::cp437 : Charset::utf8;
}

}  // namespace lorvex::ansi
