// Appending a line to a log that other programs append to as well.
#pragma once

#include <string_view>

namespace lorvex::files {

// Appends bytes to fd, a file opened with O_APPEND, so that they are in the
// file whole or not at all: one write under an exclusive lock (taken if
// another appender lets go within moments), and when the file refuses the
// rest of them (a full disk, a size limit), what reached it is taken back
// off again, unless another writer has appended after it meanwhile. 0, or
// the errno of why the bytes are not there.
int appendWhole(int fd, std::string_view bytes);

}  // namespace lorvex::files
