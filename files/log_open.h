// Opening a log to append to, in a directory others may write in too.
#pragma once

#include <filesystem>
#include <string_view>

#include "files/descriptor.h"

namespace lorvex::files {

// Opens file for appending, made with mode 0666 less the umask when it is not
// there. A symbolic link in its place is followed only when it is this user's,
// root's or the directory owner's: one that another user who can write in the
// directory put there
// would have caller's text appended to any file this user may write (the
// kernel's protected_symlinks guards only sticky directories, and only when
// it is on). Such a link fails with EACCES, and a named pipe that nobody
// reads with ENXIO; the descriptor is invalid, with errno saying why,
// whenever the file cannot be opened.
Descriptor openLogForAppend(const std::filesystem::path& file);

// Opens file as above, appends bytes whole or not at all (appendWhole) and
// closes it: 0, or the errno of why the bytes are not there.
int appendToLog(const std::filesystem::path& file, std::string_view bytes);

}  // namespace lorvex::files
