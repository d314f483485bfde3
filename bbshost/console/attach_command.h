// The `bbshost attach [--watch] [SOCKET|DIR]` and `bbshost list [DIR]` commands.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "bbshost/console/attach_client.h"
#include "bbshost/console/door_list.h"

namespace lorvex::bbshost::console {

// Attaches this terminal to a door: the one whose socket target is, or, when
// target is a directory, the one door found there and in the folders in it
// (see findDoors); with several, the user picks one from a numbered list.
// Returns the exit status (see runAttachClient).
int attachCommand(const std::filesystem::path& target, AttachMode mode, const AttachTerminal& terminal);

// Prints the doors running in directory and the folders in it; 0. A
// directory that cannot be read is told to errors, with why; 1.
int listCommand(const std::filesystem::path& directory, std::ostream& out, std::ostream& errors);

}  // namespace lorvex::bbshost::console
